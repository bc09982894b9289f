#include "app/MainFm.h"
#include "shell/AppFont.h"
#include "shell/Application.h"
#include "shell/DataFolder.h"
#include "shell/ErrorHandler.h"
#include "shell/Localization.h"
#include "shell/Settings.h"
#include "storage/DM.h"

#include <QIcon>

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Tomelog"));
    TApplication app(argc, argv);
    // The desktop matches the window with the menu entry and its icon; a portable folder carries its own icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tomelog.Tomelog"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("org.tomelog.Tomelog"), QIcon(DataFolder::ExecutableFolder() + QStringLiteral("/tomelog.svg"))));
    Localization::Apply(app);
    AppFont::ApplyToApplication();
    ErrorHandler::Guard([] { LoadSettings(); });
    TDM dm;
    TMainFm mainFm;
    mainFm.show();
    return app.exec();
}
