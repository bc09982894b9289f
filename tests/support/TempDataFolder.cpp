/*
 * Makes a temporary folder with a Data subfolder act as the program folder and working folder,
 * undoing both on destruction.
 */
#include "TempDataFolder.h"

#include "shell/DataFolder.h"

#include <QDir>

TTempDataFolder::TTempDataFolder() : FOldFolder(QDir::currentPath()) {
    QDir(FDir.path()).mkdir(QStringLiteral("Data"));
    DataFolder::SetExecutableFolderForTests(FDir.path());
    QDir::setCurrent(DataPath());
}

TTempDataFolder::~TTempDataFolder() {
    DataFolder::SetExecutableFolderForTests(QString());
    QDir::setCurrent(FOldFolder);
}
