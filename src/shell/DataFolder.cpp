#include "shell/DataFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString& ExecutableFolderOverride() {
    static QString folder;
    return folder;
}

// QDir joins without doubling the separator when a folder is the root or ends with "/".
QString Join(const QString& folder, const QString& relative) {
    return QDir(folder).filePath(relative);
}

// One level up, resolved in the text so that log lines and messages show a plain path.
QString BesideWorkingFolder(const QString& file) {
    return QDir::cleanPath(Join(DataFolder::WorkingFolder(), QStringLiteral("../") + file));
}

} // namespace

namespace DataFolder {

void MoveToDataFolder() {
    // A missing Data folder is normal for a portable copy started elsewhere, so the result is not checked.
    QDir::setCurrent(QDir::currentPath() + QStringLiteral("/Data/"));
}

QString WorkingFolder() {
    return QDir::currentPath();
}

QString DatabasePath() {
    return Join(WorkingFolder(), QStringLiteral("DB.sqlite"));
}

QString ListsFolder() {
    return Join(WorkingFolder(), QStringLiteral("Lists/"));
}

QString NewListsFolder() {
    return Join(ExecutableFolder(), QStringLiteral("Data/Lists/"));
}

QString HelpPath(const QString& file) {
    return BesideWorkingFolder(file);
}

QString LogPath() {
    return BesideWorkingFolder(QStringLiteral("log.txt"));
}

QString ConfigPath() {
    return Join(ExecutableFolder(), QStringLiteral("Data/config.ini"));
}

QString ExecutableFolder() {
    const QString& folder = ExecutableFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void SetExecutableFolderForTests(const QString& folder) {
    ExecutableFolderOverride() = folder;
}

} // namespace DataFolder
