#pragma once

#include <QString>

// Why a file operation failed, in Russian: the system's own texts (and Qt's "Unknown error" after a refused write)
// come in English or not at all, and the user must learn that the disk is full or the folder is read-only.
namespace SystemErrorText {

// The cause behind an errno value, e.g. ENOSPC -> "на диске нет места".
QString Errno(int code);
// A file device's error text, which Qt builds from strerror: the matching cause in Russian. A text that names no
// known cause ("Unknown error", empty) falls back to errno as it stood after the failed call, then to a general
// sentence; an unknown text that is already meaningful is kept.
QString FromFileError(const QString& errorString, int savedErrno);

} // namespace SystemErrorText
