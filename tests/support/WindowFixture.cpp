/*
 * Sets up the temporary folder, default settings, either a bare data module or a temporary
 * database, and the dialog double, in that order. Finish releases the data side first, then checks
 * the dialog script.
 */
#include "WindowFixture.h"

#include "shell/Settings.h"

#include <QApplication>
#include <QTest>

TWindowFixture::TWindowFixture(Database database) : FFolder(std::make_unique<TTempDataFolder>()) {
    Settings() = TSettings();
    // With ModuleOnly, FDb stays empty, so Db() must not be called.
    if (database == Database::ModuleOnly)
        FDM = std::make_unique<TDM>();
    else
        FDb = std::make_unique<TTempDatabase>(database == Database::WorkTables);
    FDialogs = std::make_unique<TScriptedDialogs>();
}

TWindowFixture::~TWindowFixture() = default;

bool TWindowFixture::Show(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

void TWindowFixture::Finish() {
    // These resets come before QVERIFY2 because a failing check returns early.
    FDb.reset();
    FDM.reset();
    QVERIFY2(FDialogs->Finished(), qPrintable(FDialogs->Problems()));
}
