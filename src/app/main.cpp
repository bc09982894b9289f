#include "AppFont.h"
#include "Application.h"
#include "DM.h"
#include "ErrorHandler.h"
#include "MainFm.h"
#include "Settings.h"

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Tomelog"));
    TApplication app(argc, argv);
    AppFont::ApplyToApplication();
    ErrorHandler::Guard([] { LoadSettings(); });
    TDM dm;
    TMainFm mainFm;
    mainFm.show();
    return app.exec();
}
