#include "output/ListWindow.h"

#include "output/DBGrid.h"
#include "output/DatabaseReplaced.h"
#include "output/TomeStorage.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/RowMemory.h"
#include "storage/SQLGen.h"

#include <QEvent>
#include <QWidget>

TListWindow::TListWindow(QWidget& window, TDataSet& query, TSQLGen& builder)
    : FWindow(window), FQuery(query), FBuilder(builder) {
    FWindow.installEventFilter(this);
    // As if the user came back to it: the window's own refills run too (the lists window's work tables).
    ErrorHandler::Connect(&TDatabaseReplaced::Instance(), &TDatabaseReplaced::Replaced, this, [this] {
        if (FWindow.isVisible())
            Activate();
    });
}

TListWindow::~TListWindow() = default;

void TListWindow::CreateStorage() {
    FQuery.SetSQL(FBuilder.GetMemoryReadSQL());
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
    OpenQuery(true);
}

void TListWindow::Open() {
    OpenQuery(false);
}

void TListWindow::OpenQuery(bool activating) {
    TConnection& db = TDM::Instance().DB;
    if (FFailedOpenStamp && *FFailedOpenStamp == db.ChangeStamp())
        return;
    try {
        if (activating && FOnActivate)
            FOnActivate();
        if (FBeforeOpen)
            FBeforeOpen();
        if (FQuery.Active()) {
            FQuery.RefreshIfStale();
        } else {
            // Sorted and filtered in memory, as TGridQuery reads it.
            FQuery.SetSQL(FBuilder.GetMemoryReadSQL());
            FQuery.SetSortOrder(FBuilder.GetMemorySortField(), FBuilder.SortsDescending());
            FQuery.SetRowFilter(FBuilder.RowTests());
            FQuery.Open();
        }
        FFailedOpenStamp.reset();
    } catch (...) {
        FFailedOpenStamp = db.ChangeStamp();
        throw;
    }
}

void TListWindow::Add(const std::function<int()>& runEditor) {
    DBOperations::RequireDatabase();
    if (FQuery.Active() && !FQuery.IsEmpty())
        RowMemory::RememberRow(FQuery);
    const int saved = runEditor();
    if (saved >= 0)
        RowMemory::GotoRow(FQuery, saved);
    else
        RowMemory::RestoreRow(FQuery);
    if (!FQuery.Active())
        RowMemory::RestoreRow(FQuery);
    Open();
}

void TListWindow::Edited(int id) {
    RowMemory::GotoRow(FQuery, id);
    Open();
}

int TListWindow::CurrentId(const QString& field) const {
    if (!FQuery.Active() || FQuery.IsEmpty())
        return -1;
    const TField value = FQuery.FieldByName(field);
    return value.IsNull() ? -1 : value.AsInteger();
}

void TListWindow::Leave() {
    if (!FStorage)
        return;
    // The user did not ask for this save: a failure goes to the log, not into a message box at every leave.
    try {
        FStorage->SaveLayoutOnLeave();
    } catch (const std::exception& e) {
        ErrorHandler::Log(e);
    }
}
