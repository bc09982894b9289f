#pragma once

#include <QUrl>
#include <functional>

// Opens the help file with whatever the desktop uses for its kind. The help file is not part of the
// program's own files: when it is missing nothing happens and nothing is reported.
namespace HelpLauncher {

// Opens help.chm beside the data folder, or help.html there when there is no chm. False when neither
// exists or the desktop could not open it.
bool OpenHelp();

// Opens a folder in the desktop's file manager; false when it could not.
bool OpenFolder(const QString& folder);
using Opener = std::function<bool(const QUrl&)>;

// Lets tests see what would be opened instead of starting a viewer; an empty opener restores the desktop's.
void SetOpenerForTests(Opener opener);

} // namespace HelpLauncher
