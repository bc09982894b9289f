#pragma once

#include <QString>

// Where the program's files live. At start-up the working folder moves into "Data"; the database, the lists,
// the help file and the log are then found from the working folder, while config.ini and the folder for new
// list files are found from the executable's folder. Paths use "/" as Qt does on every platform.
namespace DataFolder {

// Makes "<current folder>/Data/" the working folder. When that folder does not exist the working folder
// stays where it was and nothing is reported: the program then keeps its data in the start folder.
void MoveToDataFolder();

QString WorkingFolder();
QString DatabasePath();
// Where the lists window looks for list files; ends with "/".
QString ListsFolder();
// Where the list editor makes a new list file; ends with "/".
QString NewListsFolder();
// A file one level above the working folder, i.e. beside the executable when started from its folder.
QString HelpPath(const QString& file);
QString LogPath();
QString ConfigPath();

// The executable's folder, unless a test has set another one.
QString ExecutableFolder();
// Lets tests stand in a temporary folder for the executable's folder; an empty text restores the real one.
void SetExecutableFolderForTests(const QString& folder);

} // namespace DataFolder
