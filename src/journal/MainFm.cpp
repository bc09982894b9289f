#include "MainFm.h"

#include "DBOperations.h"
#include "DM.h"
#include "DataFolder.h"
#include "ErrorHandler.h"

#include <QGuiApplication>
#include <QScreen>

TMainFm::TMainFm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainFm"));
    // The "c" after the dash is Latin, as the program has always shown it.
    setWindowTitle(QStringLiteral("Tomelog - cписок прочитанных книг"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tomelog - домашняя библиотека"));
    setMinimumSize(635, 215);
    resize(908, 559);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ErrorHandler::Guard([this] { FormCreate(); });
}

void TMainFm::FormCreate() {
    TDM::Instance().DB.SetDatabaseName(DataFolder::DatabasePath());
    DBOperations::OpenDatabase();
}
