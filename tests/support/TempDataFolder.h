#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary program folder with its Data folder as the working folder, as after a normal start: config.ini,
// the log and the lists are written there. The previous working folder comes back on destruction.
class TTempDataFolder {
public:
    TTempDataFolder();
    ~TTempDataFolder();

    QString ProgramFolder() const { return FDir.path(); }
    QString DataPath() const { return FDir.filePath(QStringLiteral("Data")); }

private:
    QTemporaryDir FDir;
    QString FOldFolder;
};
