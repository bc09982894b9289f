#include "shell/BackupGuard.h"

#include "shell/DialogService.h"
#include "shell/Settings.h"
#include "storage/Backups.h"
#include "storage/DM.h"
#include "storage/TomeError.h"

#include <QApplication>
#include <functional>

namespace BackupGuard {

namespace {

// Runs the copying; a failure asks whether to go on without it.
bool Ask(const QString& reason, const std::function<void(TBackups&)>& copy) {
    TConnection& db = TDM::Instance().DB;
    if (Settings().BackupsKeep <= 0 || db.DatabaseName().isEmpty())
        return true;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct TCursorBack {
            ~TCursorBack() { QApplication::restoreOverrideCursor(); }
        } cursorBack;
        // Only the copy itself is waited for; its check runs on, and a failure is reported when it comes.
        TBackups backups(db, &TDM::Instance().BackupCheck);
        copy(backups);
        return true;
    } catch (const ETomeError& e) {
        const int answer = TDialogService::Instance().Question(
            QStringLiteral("Резервная копия"),
            QStringLiteral("Не удалось сделать резервную копию %1.\n%2\n\nБез копии это изменение нельзя будет "
                           "отменить. Продолжить без резервной копии?")
                .arg(reason, e.message()),
            {QStringLiteral("Продолжить без копии"), QStringLiteral("Отмена")}, 1, 1);
        return answer == 0;
    }
}

} // namespace

bool Before(const QString& reason) {
    // Without a database the change itself says why it cannot be made.
    if (!TDM::Instance().DB.Connected())
        return true;
    return Ask(reason, [&](TBackups& backups) { backups.MakeIfChanged(reason, Settings().BackupsKeep); });
}

bool BeforeFileDelete(const QString& path, const QString& reason) {
    return Ask(reason, [&](TBackups& backups) {
        if (TDM::Instance().DB.Connected())
            backups.MakeIfChanged(reason, Settings().BackupsKeep);
        backups.KeepFile(path);
    });
}

} // namespace BackupGuard
