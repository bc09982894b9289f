/*
 * Makes Data/Lists in the temporary folder, points the executable folder and current directory
 * there, and copies the library to Data/DB.sqlite.
 */
#include "ProgramFolder.h"

#include "shell/DataFolder.h"

#include <QDir>
#include <QFile>

TProgramFolder::TProgramFolder(const QString& library) {
    QDir(FFolder.path()).mkpath(QStringLiteral("Data/Lists"));
    DataFolder::SetExecutableFolderForTests(FFolder.path());
    QDir::setCurrent(FFolder.filePath(QStringLiteral("Data")));
    FDatabase = FFolder.filePath(QStringLiteral("Data/DB.sqlite"));
    QFile::copy(library, FDatabase);
}
