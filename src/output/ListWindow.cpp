#include "output/ListWindow.h"

#include "output/DBGrid.h"
#include "output/TomeStorage.h"
#include "shell/ErrorHandler.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"

#include <QEvent>
#include <QWidget>

TListWindow::TListWindow(QWidget& window, TDataSet& query, TSQLGen& builder)
    : FWindow(window), FQuery(query), FBuilder(builder) {
    FWindow.installEventFilter(this);
}

TListWindow::~TListWindow() = default;

void TListWindow::CreateStorage() {
    FQuery.SetSQL(FBuilder.GetSQL());
    FStorage = std::make_unique<TTomeStorage>(&FWindow);
}

bool TListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &FWindow)
        return false;
    switch (event->type()) {
    case QEvent::ActivationChange:
        if (FWindow.isActiveWindow())
            ErrorHandler::Guard([this] { Activate(); });
        else if (FWindow.isVisible())
            ErrorHandler::Guard([this] { Leave(); });
        break;
    case QEvent::Show:
        // Without a window manager the window may never be told it is active; its rows still have to show.
        if (!FQuery.Active() && !FWindow.isActiveWindow())
            ErrorHandler::Guard([this] { Activate(); });
        break;
    case QEvent::Close:
        ErrorHandler::Guard([this] { Leave(); });
        break;
    default:
        break;
    }
    return false;
}

void TListWindow::Activate() {
    if (FStorage) {
        FStorage->ApplyLayout();
        // The date style or the colours may have changed in the settings window.
        FStorage->Grid()->viewport()->update();
    }
    if (!TDM::Instance().DB.Connected())
        return;
    Open();
}

void TListWindow::Open() {
    TConnection& db = TDM::Instance().DB;
    if (FFailedOpenStamp && *FFailedOpenStamp == db.ChangeStamp())
        return;
    try {
        if (FBeforeOpen)
            FBeforeOpen();
        if (FQuery.Active()) {
            FQuery.RefreshIfStale();
        } else {
            FQuery.SetSQL(FBuilder.GetSQL());
            FQuery.Open();
        }
        FFailedOpenStamp.reset();
    } catch (...) {
        FFailedOpenStamp = db.ChangeStamp();
        throw;
    }
}

void TListWindow::Leave() {
    if (FStorage)
        FStorage->SaveLayoutOnLeave();
}
