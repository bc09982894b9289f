#pragma once

#include <QLocale>

class QCoreApplication;

// The program speaks Russian whatever the desktop: Qt's own dialogs get their Russian texts, and a system
// without regional settings (the C/POSIX locale) gets Russian dates and month names instead of English ones.
namespace Localization {

// The system's locale, or Russian where the system has none.
QLocale ProgramLocale(const QLocale& system);
// Sets the default locale and installs Qt's Russian translations; false when they could not be found.
bool Apply(QCoreApplication& app);

} // namespace Localization
