#include "app/MainFm.h"
#include "shell/AppFont.h"
#include "shell/Application.h"
#include "shell/ErrorHandler.h"
#include "shell/Localization.h"
#include "shell/Settings.h"
#include "storage/DM.h"

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Tomelog"));
    TApplication app(argc, argv);
    Localization::Apply(app);
    AppFont::ApplyToApplication();
    ErrorHandler::Guard([] { LoadSettings(); });
    TDM dm;
    TMainFm mainFm;
    mainFm.show();
    return app.exec();
}
