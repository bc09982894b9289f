/*
 * Builds and reads back the names of copies in the backups folder with one time format, so a name
 * FileName writes is one Parse accepts. Parse turns away names of other shapes, entries that are
 * not plain files, and impossible times.
 */
#include "storage/BackupEntry.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");
} // namespace

QString TBackupEntry::FileName(const QDateTime& time, const QString& reason) {
    return time.toString(TimeFormat) + QLatin1Char(' ') + reason + QStringLiteral(".sqlite");
}

std::optional<TBackupEntry> TBackupEntry::Parse(const QFileInfo& file) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d) (.+)\\.sqlite$"));
    const QRegularExpressionMatch match = pattern.match(file.fileName());
    if (!match.hasMatch() || !file.isFile())
        return std::nullopt;
    TBackupEntry entry;
    entry.Time = QDateTime::fromString(match.captured(1), TimeFormat);
    // A name can match the pattern and still name no real time, such as month 13; such a file is
    // left alone.
    if (!entry.Time.isValid())
        return std::nullopt;
    entry.Path = file.absoluteFilePath();
    entry.Reason = match.captured(2);
    entry.Size = file.size();
    return entry;
}
