#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class QFileInfo;

// One copy in the backups folder, as its name tells: "YYYY-MM-DD HH-MM-SS <reason>.sqlite".
struct TBackupEntry {
    QString Path;
    QDateTime Time;
    QString Reason;
    qint64 Size = 0;

    static QString FileName(const QDateTime& time, const QString& reason);
    // Nothing for a file whose name is not a copy's, so that other files in the folder are never touched.
    static std::optional<TBackupEntry> Parse(const QFileInfo& file);
};
