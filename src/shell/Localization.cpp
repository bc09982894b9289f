/*
 * Picks the program's locale and loads Qt's Russian base translations. Apply sets the default
 * locale from ProgramLocale, then installs a translator owned by the application object.
 */
#include "shell/Localization.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Localization {

QLocale ProgramLocale(const QLocale& system) {
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Russian, QLocale::Russia);
    return system;
}

bool Apply(QCoreApplication& app) {
    QLocale::setDefault(ProgramLocale(QLocale::system()));
    auto* translator = new QTranslator(&app);
    // Looks in Qt's own translations folder for a qtbase file named for Russian. On failure the
    // translator is deleted, not left as a child of the application.
    if (!translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

} // namespace Localization
