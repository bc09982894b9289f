#pragma once

#include <QString>

// Where the program's files live. Two installations are told apart here and nowhere else:
// - portable: a folder with the executable and a writable "Data" folder beside it (or no installation at all, such
//   as a build tree). At start-up the working folder moves into "<start folder>/Data"; the database, the lists,
//   the help file and the log are then found from the working folder, while config.ini and the folder for new list
//   files are found from the executable's folder.
// - installed: the executable in ".../bin" with its shared files in ".../share/tomelog" (a system package), or a
//   portable folder whose Data the user may not write. Each user's data then lives in the XDG folders
//   (~/.local/share/Tomelog, ~/.config/Tomelog), its Lists and Reports seeded from the shared files on first start.
// Paths use "/" as Qt does on every platform.
namespace DataFolder {

enum class Install { Portable, Installed };

// What the deciding rule looks at, gathered from the file system by Look().
struct Facts {
    bool DataBesideExecutable = false; // "<executable folder>/Data" is a folder
    bool DataBesideWritable = false;   // ... and this user may write in it
    bool SharedFolder = false;         // "<executable folder>/../share/tomelog" is a folder
};

struct Place {
    Install Kind = Install::Portable;
    // Installed only: where Lists and Reports are copied from on first start, and where the help file lies.
    QString SharedFolder;
};

Place Decide(const Facts& facts, const QString& executableFolder);
Facts Look(const QString& executableFolder);

// Decides the installation and makes its data folder the working folder. Portable: "<current folder>/Data/"
// when it exists; otherwise the working folder stays where it was and nothing is reported. Installed: the user's
// data and config folders are made and seeded; when that fails nothing is created elsewhere and Problem() says why.
void MoveToDataFolder();

Install Kind();
// Empty when the data folder is usable; otherwise one message for the user naming the folder and what to do.
QString Problem();
// Whether a file may be created or appended at path: its folder exists and is writable, and so is the file when it
// exists. Tells why not in reason.
bool CanWrite(const QString& path, QString* reason = nullptr);

QString WorkingFolder();
QString DatabasePath();
// Where the lists window looks for list files; ends with "/".
QString ListsFolder();
// Where the list editor makes a new list file; ends with "/".
QString NewListsFolder();
// Portable: a file one level above the working folder, i.e. beside the executable when started from its folder.
// Installed: the file in the shared folder.
QString HelpPath(const QString& file);
QString LogPath();
QString ConfigPath();

// The executable's folder, unless a test has set another one.
QString ExecutableFolder();
// Lets tests stand in a temporary folder for the executable's folder; an empty text restores the real one.
void SetExecutableFolderForTests(const QString& folder);
// Lets tests stand in temporary folders for the user's XDG data and config folders ("<home>/Tomelog" is made in
// each); empty texts restore the real ones. Also resets the installation to portable until MoveToDataFolder().
void SetUserFoldersForTests(const QString& dataHome, const QString& configHome);

} // namespace DataFolder
