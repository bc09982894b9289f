/*
 * Shows the database's backup copies in a table and lets the user make one, restore one or open
 * their folder. Refresh rebuilds every row from TBackups::List, reads each copy's book and journal
 * counts, and reselects a row by the path kept on its date cell. Making a copy only starts it; the
 * shared BackupCheck's Finished signal later calls BackupChecked, which refreshes the list and
 * reports the outcome. Restoring waits for a running check, checks the chosen copy, asks the user,
 * then replaces the database, recreates the work tables and announces the replacement. The slots
 * are wired through ErrorHandler::Connect, and the refresh on showing runs inside
 * ErrorHandler::Guard.
 */
#include "extras/BackupsFm.h"

#include "output/CloseKeys.h"
#include "output/DatabaseReplaced.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "shell/HelpLauncher.h"
#include "shell/Settings.h"
#include "storage/BackupCopy.h"
#include "storage/Backups.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/TomeError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// ColumnCount ends the enum, so it equals the number of columns, five.
enum Column { DateCol, ReasonCol, SizeCol, BooksCol, JournalCol, ColumnCount };
// The copy's path rides on the date cell.
constexpr int PathRole = Qt::UserRole;

// Below 1 MB the size is shown in whole kilobytes, otherwise in megabytes with one decimal: 512000
// bytes gives 500 КБ and 3670016 gives 3.5 МБ, with the decimal mark of the default locale.
QString SizeText(qint64 bytes) {
    const QLocale locale;
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 КБ").arg(locale.toString(double(bytes) / 1024, 'f', 0));
    return QStringLiteral("%1 МБ").arg(locale.toString(double(bytes) / (1024 * 1024), 'f', 1));
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    // The cells are enabled and selectable but not editable; together with NoEditTriggers, rows
    // can be chosen but never changed.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Requires an open database first. In this file only this TBackups is given the shared
// BackupCheck, whose Finished signal reaches BackupChecked.
TBackups Backups() {
    DBOperations::RequireDatabase();
    return TBackups(TDM::Instance().DB, &TDM::Instance().BackupCheck);
}

// Makes the user wait with a busy cursor for as long as the scope lasts.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // The cursor is restored on every exit from the scope, an exception included, so a failed
    // check or restore never leaves the busy cursor stuck.
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

TBackupsFm::TBackupsFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BackupsFm"));
    setWindowTitle(QStringLiteral("Резервные копии"));
    setMinimumSize(520, 260);
    resize(720, 400);
    BuildLayout();
    BindSlots();
    CloseKeys::Bind(this);
}

void TBackupsFm::BuildLayout() {
    BackupsTb = new QTableWidget(0, ColumnCount, this);
    BackupsTb->setObjectName(QStringLiteral("BackupsTb"));
    BackupsTb->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Причина"), QStringLiteral("Размер"),
                                          QStringLiteral("Книг"), QStringLiteral("Записей журнала")});
    BackupsTb->setSelectionBehavior(QAbstractItemView::SelectRows);
    BackupsTb->setSelectionMode(QAbstractItemView::SingleSelection);
    BackupsTb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BackupsTb->verticalHeader()->hide();
    // The figures as wide as their texts; the reason takes the rest, never less than its longest text (FitColumns).
    BackupsTb->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    BackupsTb->horizontalHeader()->setSectionResizeMode(ReasonCol, QHeaderView::Stretch);
    BackupsTb->horizontalHeader()->setHighlightSections(false);

    FolderLbl = new QLabel(this);
    FolderLbl->setObjectName(QStringLiteral("FolderLbl"));
    FolderLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusLbl = new QLabel(this);
    StatusLbl->setObjectName(QStringLiteral("StatusLbl"));
    StatusLbl->setWordWrap(true);

    CreateBtn = new QPushButton(QStringLiteral("Создать копию"), this);
    CreateBtn->setObjectName(QStringLiteral("CreateBtn"));
    RestoreBtn = new QPushButton(QStringLiteral("Восстановить"), this);
    RestoreBtn->setObjectName(QStringLiteral("RestoreBtn"));
    OpenFolderBtn = new QPushButton(QStringLiteral("Открыть папку"), this);
    OpenFolderBtn->setObjectName(QStringLiteral("OpenFolderBtn"));
    CloseBtn = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));

    auto* buttons = new QHBoxLayout();
    for (QPushButton* button : {CreateBtn, RestoreBtn, OpenFolderBtn})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(CloseBtn);
    auto* column = new QVBoxLayout(this);
    column->addWidget(FolderLbl);
    column->addWidget(BackupsTb, 1);
    column->addWidget(StatusLbl);
    column->addLayout(buttons);
}

void TBackupsFm::BindSlots() {
    ErrorHandler::Connect(CreateBtn, &QPushButton::clicked, this, &TBackupsFm::CreateBtnClick);
    ErrorHandler::Connect(RestoreBtn, &QPushButton::clicked, this, &TBackupsFm::RestoreBtnClick);
    ErrorHandler::Connect(OpenFolderBtn, &QPushButton::clicked, this, &TBackupsFm::OpenFolderBtnClick);
    ErrorHandler::Connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    ErrorHandler::Connect(BackupsTb, &QTableWidget::itemSelectionChanged, this, &TBackupsFm::UpdateButtons);
    // The form listens to the shared check for as long as it exists, shown or not; BackupChecked
    // ignores results while the form is hidden.
    ErrorHandler::Connect(&TDM::Instance().BackupCheck, &TBackupCheck::Finished, this, &TBackupsFm::BackupChecked);
}

void TBackupsFm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A status left from the previous showing is dropped before the list is read again.
    StatusLbl->clear();
    ErrorHandler::Guard([this] { Refresh(); });
}

// The path chooses the row to select after the rebuild; when no row holds it, an empty path
// included, the first row is selected.
void TBackupsFm::Refresh(const QString& path) {
    BackupsTb->setRowCount(0);
    if (!TDM::Instance().DB.Connected()) {
        FolderLbl->setText(QStringLiteral("Нет открытой базы данных."));
        UpdateButtons();
        return;
    }
    // Listing only, so the object is made straight from the connection; Connected was already
    // tested above, which makes the check in Backups() unnecessary here.
    const TBackups backups(TDM::Instance().DB);
    FolderLbl->setText(QStringLiteral("Папка: %1").arg(QDir::toNativeSeparators(backups.Folder())));
    const QList<TBackupEntry> entries = backups.List();
    for (const TBackupEntry& entry : entries)
        AddRow(entry);
    FitColumns();
    int current = 0;
    // The loop does not stop at a match, so if several rows held the same path, the last one would
    // be selected.
    for (int row = 0; row < BackupsTb->rowCount(); ++row)
        if (BackupsTb->item(row, DateCol)->data(PathRole).toString() == path)
            current = row;
    if (BackupsTb->rowCount() > 0)
        BackupsTb->selectRow(current);
    UpdateButtons();
}

void TBackupsFm::AddRow(const TBackupEntry& entry) {
    const int row = BackupsTb->rowCount();
    BackupsTb->insertRow(row);
    auto* date = Cell(QLocale().toString(entry.Time, QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    date->setData(PathRole, entry.Path);
    date->setToolTip(QFileInfo(entry.Path).fileName());
    BackupsTb->setItem(row, DateCol, date);
    BackupsTb->setItem(row, ReasonCol, Cell(entry.Reason));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    BackupsTb->setItem(row, SizeCol, Cell(SizeText(entry.Size), right));
    // A copy that cannot be read still shows, so that the user sees it and can remove it by hand.
    try {
        // Opens the copy to count its books and journal records. An ETomeError puts "?" in both
        // cells with its message as the tooltip; any other exception leaves AddRow and Refresh.
        const BackupCopy::TContents contents = BackupCopy::Contents(entry.Path);
        BackupsTb->setItem(row, BooksCol, Cell(QLocale().toString(contents.Books), right));
        BackupsTb->setItem(row, JournalCol, Cell(QLocale().toString(contents.Journal), right));
    } catch (const ETomeError& e) {
        for (int column : {BooksCol, JournalCol}) {
            auto* unknown = Cell(QStringLiteral("?"), right);
            unknown->setToolTip(e.message());
            BackupsTb->setItem(row, column, unknown);
        }
    }
}

void TBackupsFm::FitColumns() {
    const QHeaderView* header = BackupsTb->horizontalHeader();
    // The table's own measure of its cells, public on the base.
    const QAbstractItemView* view = BackupsTb;
    // The width starts from both frame edges and the vertical scroll bar, then adds, for each
    // column, the wider of its content hint and its header hint.
    int needed = 2 * BackupsTb->frameWidth() + BackupsTb->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < ColumnCount; ++column)
        needed += std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    // The window cannot be made so narrow that a reason is cut.
    BackupsTb->setMinimumWidth(needed);
}

QString TBackupsFm::CurrentPath() const {
    // currentRow is -1 when there is no current row, and the cell itself may be missing; both give
    // an empty path, which UpdateButtons reads as nothing to restore.
    const int row = BackupsTb->currentRow();
    const QTableWidgetItem* item = row >= 0 ? BackupsTb->item(row, DateCol) : nullptr;
    return item ? item->data(PathRole).toString() : QString();
}

void TBackupsFm::UpdateButtons() {
    const bool connected = TDM::Instance().DB.Connected();
    CreateBtn->setEnabled(connected);
    OpenFolderBtn->setEnabled(connected);
    // Restore needs both an open database and a current row carrying a path.
    RestoreBtn->setEnabled(connected && !CurrentPath().isEmpty());
}

void TBackupsFm::CreateBtnClick() {
    // The copy is made now; its check runs on while the user works, and the list shows it once it passed.
    const QString path = Backups().Start(TBackups::Manual(), Settings().BackupsKeep);
    ShowStatus(QStringLiteral("Копия «%1» сделана и проверяется…").arg(QFileInfo(path).completeBaseName()));
}

void TBackupsFm::BackupChecked(const QString& path, const QString& problem) {
    // Results that arrive while the window is closed are dropped; the next showEvent reloads the
    // list anyway.
    if (!isVisible())
        return;
    // A copy that passed becomes the selected row; after a failure the previous selection is kept,
    // because the failed copy has been deleted.
    Refresh(problem.isEmpty() ? path : CurrentPath());
    ShowStatus(problem.isEmpty() ? QStringLiteral("Копия создана: %1").arg(QFileInfo(path).fileName())
                                 : QStringLiteral("Копия не прошла проверку и удалена. %1").arg(problem));
}

void TBackupsFm::ShowStatus(const QString& text) {
    StatusLbl->setText(text);
    // Seen before a wait that follows, not after it.
    StatusLbl->repaint();
}

void TBackupsFm::RestoreBtnClick() {
    const QString path = CurrentPath();
    if (path.isEmpty())
        return;
    // Made before anything is checked, so a missing database is reported before the user is made
    // to wait.
    TBackups backups = Backups();
    // Checked before the question, so that the user is not asked about a copy that cannot be used.
    QString problem;
    {
        ShowStatus(QStringLiteral("Проверка копии…"));
        const TWaitCursor wait;
        // A copy still under check may be the one chosen, or rotate it away.
        TDM::Instance().BackupCheck.Wait();
        // An empty text means the copy can be used; otherwise it is the reason shown in the
        // warning below.
        problem = BackupCopy::Check(path);
        // Cleared inside the block, while the cursor is still busy, so the warning or the question
        // that follows does not appear under a stale status.
        StatusLbl->clear();
    }
    if (!problem.isEmpty()) {
        TDialogService::Instance().Message(windowTitle(),
                                           QStringLiteral("Эту копию восстановить нельзя.\n%1").arg(problem),
                                           TDialogService::Icon::Warning);
        return;
    }
    // The row that is still current after the check supplies the date, reason and counts quoted in
    // the question.
    const int row = BackupsTb->currentRow();
    const QString when = BackupsTb->item(row, DateCol)->text();
    const QString reason = BackupsTb->item(row, ReasonCol)->text();
    const int answer = TDialogService::Instance().Question(
        QStringLiteral("Восстановление"),
        QStringLiteral("Заменить текущую базу данных копией от %1 (%2)?\nВ копии книг: %3, записей журнала: %4.\n\n"
                       "Текущая база данных будет сохранена в копии «%5».")
            .arg(when, reason, BackupsTb->item(row, BooksCol)->text(), BackupsTb->item(row, JournalCol)->text(),
                 TBackups::BeforeRestore()),
        {QStringLiteral("Восстановить"), QStringLiteral("Отмена")}, 1, 1);
    // Only answer 0, the first button, goes on to the restore.
    if (answer != 0)
        return;
    // Restore returns the path of the copy holding the replaced database, and Refresh selects that
    // copy.
    const QString saved = Restore(backups, path);
    Refresh(saved);
    // The counts in the summary are read from the restored database file itself, not taken from
    // the table.
    const BackupCopy::TContents now = BackupCopy::Contents(TDM::Instance().DB.DatabaseName());
    const QString summary = QStringLiteral("База данных восстановлена из копии от %1 (%2): книг %3, записей журнала "
                                           "%4.\nПрежняя база данных сохранена в копии «%5».")
                                .arg(when, reason, QLocale().toString(now.Books), QLocale().toString(now.Journal),
                                     QFileInfo(saved).fileName());
    StatusLbl->setText(summary);
    TDialogService::Instance().Message(QStringLiteral("Восстановление"), summary, TDialogService::Icon::Information);
}

QString TBackupsFm::Restore(TBackups& backups, const QString& path) {
    QString saved;
    {
        // The chosen copy is checked once more as staged and the current database copied and checked: a second
        // or so on a large library, which the user waits for.
        ShowStatus(QStringLiteral("Восстановление…"));
        const TWaitCursor wait;
        try {
            saved = backups.Restore(path, Settings().BackupsKeep);
        } catch (...) {
            StatusLbl->clear();
            throw;
        }
        // The temporary work tables of the lists and the transfers went with the old connection.
        DBOperations::CreateWorkTables();
    }
    // Every window on screen shows the restored library now, not when it is next activated.
    TDatabaseReplaced::Instance().Announce();
    return saved;
}

void TBackupsFm::OpenFolderBtnClick() {
    const QString folder = Backups().Folder();
    // mkpath creates the folder when it does not exist yet, so it can be opened even before the
    // first copy is made; a failure of either step shows the same warning.
    if (!QDir().mkpath(folder) || !HelpLauncher::OpenFolder(folder))
        TDialogService::Instance().Message(
            windowTitle(), QStringLiteral("Папку «%1» открыть не удалось.").arg(QDir::toNativeSeparators(folder)),
            TDialogService::Icon::Warning);
}
