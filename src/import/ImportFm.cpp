/*
 * Runs the import window: three tabs read a Tomelog database, a spreadsheet laid out by a column
 * mask, or a Goodreads or StoryGraph export, and one progress panel below them serves all three
 * through a TImportProgress built on its label, bar and button. The import button picks the path
 * from the current tab; each path first checks its fields, then asks BackupGuard, and only then
 * imports. Every slot is connected through ErrorHandler, and an import that throws hides the
 * progress and passes the exception on. The mask field drives the preview table, rebuilt on each
 * mask change and each time the window is activated.
 */
#include "import/ImportFm.h"

#include "formats/spreadsheet/ImportMask.h"
#include "import/ImportPreviewFm.h"
#include "import/ImportProgress.h"
#include "import/ImportSummary.h"
#include "import/SheetImport.h"
#include "import/TrackerImport.h"
#include "import/TrackerPreviewFm.h"
#include "output/CloseKeys.h"
#include "output/GridHelpers.h"
#include "shell/AppFont.h"
#include "shell/BackupGuard.h"
#include "shell/DataFolder.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "shell/SafeFile.h"
#include "storage/DM.h"
#include "storage/DatabaseImport.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// All six column markers the help text lists, so a new window previews every field the mask can
// name.
const QString DefaultMask = QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%");

// Line breaks of the help text are LF then CR, as the program has always shown it.
const QString MaskHelp = QStringLiteral(
    "Введите в поле маски обозначения столбцов в том порядке, в котором они находятся в импортируемом файле.\n\r"
    "\n\r"
    "Вы можете использовать следующие обозначения столбцов:\n\r"
    "\n\r"
    "%TITLE% - заголовок книги\n\r"
    "%LNAME% - Фамилия автора\n\r"
    "%FNAME% - Имя автора\n\r"
    "%PNAME% - Отчество автора\n\r"
    "%RATING% - Рейтинг книги\n\r"
    "%COMMENT% - Комментарий к книге\n\r"
    "\n\r"
    "Например, чтобы импортировать книги из файла, содержащего только заголовок и фамилию автора, введите следующую "
    "маску:\n\r"
    "%TITLE% %LNAME%");

// The label is parented, so Qt deletes it with the tab that holds it.
QLabel* Caption(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// Fixed-width so the markers line up; setFamilies replaces the constructor's single family with a
// list that falls back to the system's fixed font, and the size is set in pixels, not points.
QFont MaskFont() {
    QFont font(QStringLiteral("Lucida Console"));
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("Lucida Console"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    font.setPixelSize(13);
    return font;
}

// Builds the whole "file does not exist" message, path in quotes, shared by the database and
// tracker checks.
QString Quoted(const QString& path) {
    return QStringLiteral("Файл \"") + path + QStringLiteral("\" не существует!");
}
} // namespace

// A top-level window even with a parent, as Qt::Window makes it.
TImportFm::TImportFm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ImportFm"));
    setWindowTitle(QStringLiteral("Импорт"));
    setFont(AppFont::Font(13));
    setMinimumSize(208, 323);
    resize(487, 339);
    // Centred after the resize, since rect() gives the size being centred; with no primary screen
    // the window keeps its default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    TabSheet1 = BuildDatabaseTab();
    TabSheet2 = BuildSheetTab();
    TrackerSheet = BuildTrackerTab();
    pc->addTab(TabSheet1, QStringLiteral("Из базы данных"));
    pc->addTab(TabSheet2, QStringLiteral("Из таблицы"));
    pc->addTab(TrackerSheet, QStringLiteral("Из сервиса чтения"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 0);
    column->setSpacing(0);
    column->addWidget(pc, 1);
    column->addWidget(BuildProgressPanel());
    // Takes the panel's label, bar and button, so it can only follow BuildProgressPanel.
    FProgress = new TImportProgress(ProgressBar, Status, ImportBtn);
    // Comes after all widgets exist, since it connects their signals.
    BindSlots();
    // MaskEd got its default text before textChanged was connected, so the preview for that mask
    // is filled here.
    display();
}

TImportFm::~TImportFm() = default;

// The event filter lets a middle click empty the field; eventFilter casts the watched object to
// QLineEdit, so only line edits may be given it.
QLineEdit* TImportFm::PathField(QWidget* tab, const char* name, const QString& hint) {
    auto* field = new QLineEdit(tab);
    field->setObjectName(QString::fromLatin1(name));
    field->setToolTip(hint);
    field->installEventFilter(this);
    return field;
}

QWidget* TImportFm::BuildDatabaseTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabSheet1"));
    auto* column = new QVBoxLayout(tab);
    column->addWidget(Caption(tab, QStringLiteral("Путь к базе данных:")));
    auto* row = new QHBoxLayout;
    DBPathEd = PathField(tab, "DBPathEd", QStringLiteral("Путь к файлу базы данных программы Tomelog"));
    DBBtn = new QPushButton(QStringLiteral("Обзор..."), tab);
    DBBtn->setObjectName(QStringLiteral("DBBtn"));
    DBBtn->setToolTip(QStringLiteral("Открыть диалог выбора файла..."));
    row->addWidget(DBPathEd, 1);
    row->addWidget(DBBtn);
    column->addLayout(row);
    auto* group = new QGroupBox(QStringLiteral("Импортировать:"), tab);
    auto* boxes = new QVBoxLayout(group);
    BooksChk = new QCheckBox(QStringLiteral("Книги и авторы"), group);
    BooksChk->setObjectName(QStringLiteral("CheckBox1"));
    BooksChk->setChecked(true);
    // Books and authors always come in: the box is ticked and locked, and ImportFromDatabase reads
    // only the journal and plans boxes.
    BooksChk->setEnabled(false);
    RLChk = new QCheckBox(QStringLiteral("Список прочитанного"), group);
    RLChk->setObjectName(QStringLiteral("RLChk"));
    RLChk->setChecked(true);
    RLChk->setToolTip(QStringLiteral("Импортировать записи списка прочитанного из базы данных"));
    WLChk = new QCheckBox(QStringLiteral("Планы"), group);
    WLChk->setObjectName(QStringLiteral("WLChk"));
    WLChk->setChecked(true);
    WLChk->setToolTip(QStringLiteral("Импортировать планы из базы данных"));
    for (QCheckBox* box : {BooksChk, RLChk, WLChk})
        boxes->addWidget(box);
    column->addWidget(group);
    column->addStretch(1);
    return tab;
}

QWidget* TImportFm::BuildSheetTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabSheet2"));
    auto* column = new QVBoxLayout(tab);
    column->addWidget(Caption(tab, QStringLiteral("Путь к файлу:")));
    auto* pathRow = new QHBoxLayout;
    TBPathEd =
        PathField(tab, "TBPathEd", QStringLiteral("Путь к файлу с данными (таблица Excel, LibreOffice или CSV)"));
    TBBtn = new QPushButton(QStringLiteral("Обзор..."), tab);
    TBBtn->setObjectName(QStringLiteral("TBBtn"));
    TBBtn->setToolTip(QStringLiteral("Открыть диалог выбора файла..."));
    pathRow->addWidget(TBPathEd, 1);
    pathRow->addWidget(TBBtn);
    column->addLayout(pathRow);
    auto* startRow = new QHBoxLayout;
    const QString startHint = QStringLiteral("Номер строки (нумерация с  1), с которой будет начат процесс импорта "
                                             "(для исключения строк заголовка)");
    QLabel* startLabel = Caption(tab, QStringLiteral("Начинать со строчки:"));
    startLabel->setToolTip(startHint);
    StartEd = new QSpinBox(tab);
    StartEd->setObjectName(QStringLiteral("StartEd"));
    StartEd->setRange(1, 999);
    // The default 2 skips one header row; the spin box text, not its value, goes to the sheet
    // import.
    StartEd->setValue(2);
    StartEd->setToolTip(startHint);
    startRow->addWidget(startLabel);
    startRow->addWidget(StartEd);
    startRow->addStretch(1);
    column->addLayout(startRow);
    column->addWidget(Caption(tab, QStringLiteral("Маска:")));
    auto* maskRow = new QHBoxLayout;
    MaskEd = new QLineEdit(DefaultMask, tab);
    MaskEd->setObjectName(QStringLiteral("MaskEd"));
    MaskEd->setFont(MaskFont());
    MaskEd->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(119, 114, 220); }"));
    MaskEd->setToolTip(QStringLiteral("Маска, по которой определяется расположение столбцов в исходном файле. Нажмите "
                                      "[?] для помощи"));
    // A middle click clears the mask as it does the path fields.
    MaskEd->installEventFilter(this);
    HelpBtn = new QToolButton(tab);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setText(QStringLiteral("?"));
    HelpBtn->setAutoRaise(true);
    maskRow->addWidget(MaskEd, 1);
    maskRow->addWidget(HelpBtn);
    column->addLayout(maskRow);
    column->addWidget(Caption(tab, QStringLiteral("Предпросмотр:")));
    PreviewTb = new QTableWidget(0, 0, tab);
    PreviewTb->setObjectName(QStringLiteral("PreviewTb"));
    PreviewTb->setFixedHeight(76);
    PreviewTb->setToolTip(QStringLiteral("Расположение столбцов в исходном файле, на основании которого будет "
                                         "произведен импорт"));
    PreviewTb->verticalHeader()->hide();
    PreviewTb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PreviewTb->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(224, 223, 247); }"));
    PreviewTb->setStyleSheet(QStringLiteral("QTableWidget { background-color: palette(highlighted-text); }"));
    // Every column of the mask stays in sight; there are six at most.
    PreviewTb->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    PreviewTb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(PreviewTb);
    return tab;
}

QWidget* TImportFm::BuildTrackerTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TrackerSheet"));
    auto* column = new QVBoxLayout(tab);
    auto* about = Caption(tab, QStringLiteral("Выгрузка библиотеки Goodreads или StoryGraph (CSV): книги, авторы, "
                                              "прочитанное и планы. Столбцы узнаются по заголовку."));
    about->setWordWrap(true);
    column->addWidget(about);
    column->addWidget(Caption(tab, QStringLiteral("Путь к файлу:")));
    auto* pathRow = new QHBoxLayout;
    TrackerPathEd = PathField(tab, "TrackerPathEd", QStringLiteral("Путь к выгрузке Goodreads или StoryGraph"));
    TrackerBtn = new QPushButton(QStringLiteral("Обзор..."), tab);
    TrackerBtn->setObjectName(QStringLiteral("TrackerBtn"));
    TrackerBtn->setToolTip(QStringLiteral("Открыть диалог выбора файла..."));
    pathRow->addWidget(TrackerPathEd, 1);
    pathRow->addWidget(TrackerBtn);
    column->addLayout(pathRow);
    auto* skippedRow = new QHBoxLayout;
    skippedRow->addWidget(Caption(tab, QStringLiteral("Пропущенные строки:")), 1);
    SaveSkippedBtn = new QPushButton(QStringLiteral("Сохранить..."), tab);
    SaveSkippedBtn->setObjectName(QStringLiteral("SaveSkippedBtn"));
    SaveSkippedBtn->setToolTip(QStringLiteral("Сохранить список пропущенных строк в текстовый файл"));
    // Enabled only once an import leaves skipped rows.
    SaveSkippedBtn->setEnabled(false);
    skippedRow->addWidget(SaveSkippedBtn);
    column->addLayout(skippedRow);
    SkippedMm = new QPlainTextEdit(tab);
    SkippedMm->setObjectName(QStringLiteral("SkippedMm"));
    // Filled by ImportFromTracker and saved as it stands by SaveSkippedBtnClick.
    SkippedMm->setReadOnly(true);
    column->addWidget(SkippedMm, 1);
    return tab;
}

QWidget* TImportFm::BuildProgressPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ProgressPl"));
    // The outcome of an import may take two lines.
    panel->setMinimumHeight(55);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(2);
    Status = new QLabel(QStringLiteral("Готов"), panel);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAlignment(Qt::AlignCenter);
    Status->setWordWrap(true);
    // Label and bar start hidden; TImportProgress shows and hides them around an import.
    Status->hide();
    ProgressBar = new QProgressBar(panel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    ImportBtn = new QPushButton(QStringLiteral("Начать импорт"), panel);
    ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
    ImportBtn->setToolTip(QStringLiteral("Начать процесс импорта"));
    column->addWidget(Status);
    column->addWidget(ProgressBar);
    column->addWidget(ImportBtn, 0, Qt::AlignHCenter);
    return panel;
}

void TImportFm::BindSlots() {
    ErrorHandler::Connect(ImportBtn, &QPushButton::clicked, this, &TImportFm::ImportBtnClick);
    ErrorHandler::Connect(DBBtn, &QPushButton::clicked, this, &TImportFm::DBBtnClick);
    ErrorHandler::Connect(TBBtn, &QPushButton::clicked, this, &TImportFm::TBBtnClick);
    ErrorHandler::Connect(TrackerBtn, &QPushButton::clicked, this, &TImportFm::TrackerBtnClick);
    ErrorHandler::Connect(SaveSkippedBtn, &QPushButton::clicked, this, &TImportFm::SaveSkippedBtnClick);
    ErrorHandler::Connect(HelpBtn, &QToolButton::clicked, this, &TImportFm::HelpBtnClick);
    // textEdited fires only for typing, so MaskEdited's own setText does not call it again;
    // textChanged fires for both, so the preview follows the upper-cased text.
    ErrorHandler::Connect(MaskEd, &QLineEdit::textEdited, this, &TImportFm::MaskEdited);
    ErrorHandler::Connect(MaskEd, &QLineEdit::textChanged, this, &TImportFm::display);
    CloseKeys::Bind(this);
}

// Refreshes the preview on every activation inside ErrorHandler::Guard, then still passes the
// event to QWidget so activation is handled as usual.
bool TImportFm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        ErrorHandler::Guard([this] { display(); });
    return QWidget::event(event);
}

// Every middle-button event on a watched field is swallowed; only the press clears it and gives it
// focus.
bool TImportFm::eventFilter(QObject* watched, QEvent* event) {
    if (GridHelpers::IsMiddleButton(event)) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Relies on the filter being installed only on line edits, through PathField and on
            // MaskEd.
            auto* field = static_cast<QLineEdit*>(watched);
            field->clear();
            field->setFocus();
        }
        // The release would paste the selection into the field just emptied.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The field check comes first and && stops early, so with a missing path BackupGuard::Before is
// never called, and the import runs only when Before returns true. The last branch covers any tab
// but the first two, which is the tracker tab.
void TImportFm::ImportBtnClick() {
    if (pc->currentWidget() == TabSheet1) {
        if (CheckDatabaseFields() && BackupGuard::Before(BackupGuard::BeforeImport()))
            ImportFromDatabase();
    } else if (pc->currentWidget() == TabSheet2) {
        if (CheckSheetFields() && BackupGuard::Before(BackupGuard::BeforeImport()))
            ImportFromSheet();
    } else if (CheckTrackerFields() && BackupGuard::Before(BackupGuard::BeforeImport())) {
        ImportFromTracker();
    }
}

// Returns false after showing the message when the path is empty or names no existing file.
bool TImportFm::CheckDatabaseFields() {
    const QString path = DBPathEd->text();
    QString message;
    if (path.isEmpty())
        message = QStringLiteral("Укажите путь к базе данных!");
    else if (!QFileInfo::exists(path))
        message = Quoted(path);
    if (!message.isEmpty())
        TDialogService::Instance().Message(windowTitle(), message, TDialogService::Icon::None);
    return message.isEmpty();
}

void TImportFm::ImportFromDatabase() {
    TDatabaseImport import(DBPathEd->text());
    import.SetImportPlans(WLChk->isChecked());
    import.SetImportJournal(RLChk->isChecked());
    // The highest step reported so far, starting at 1, the step the bar opens on.
    int shown = 1;
    import.SetProgress([this, &shown](int step, const QString& status) {
        // The first step is the one the bar starts on; a repeated step is a pulse during a long one.
        if (step > shown) {
            // Example: reports 1 "A", 2 "B", 2 "B", 3 "C" relabel to A, advance to B, pulse, then
            // advance to C.
            shown = step;
    FProgress->Step(status);
}
else if (step == 1 && Status->text() != status) {
    // Step 1 with a new text only relabels, since the bar already stands on that step; any other
    // repeat pulses.
    FProgress->SetStatus(status);
}
else {
    FProgress->Pulse();
}
});
// The bar is given its step count before Run reports any step.
FProgress->Show(TDatabaseImport::StepCount);
try {
    const TDatabaseImportResult result = import.Run();
    FProgress->Hide(true);
    Status->setText(ImportSummary::OfDatabase(result));
} catch (...) {
    // Any exception hides the progress first and then goes on to the caller unchanged.
    FProgress->Hide(false);
    throw;
}
}

bool TImportFm::CheckSheetFields() {
    // Path and mask are judged by TImportMask; an empty message means both passed.
    const QString message = TImportMask::CheckSheetFields(TBPathEd->text(), MaskEd->text());
    if (!message.isEmpty())
        TDialogService::Instance().Message(windowTitle(), message, TDialogService::Icon::None);
    return message.isEmpty();
}

void TImportFm::ImportFromSheet() {
    // The import calls this to show a modal preview and is told true only when the user accepts
    // it.
    TSheetImport import(*FProgress, [this] {
        TImportPreviewFm preview(this);
        return preview.exec() == QDialog::Accepted;
    });
    try {
        const TSheetImport::TResult result = import.Run(TBPathEd->text(), MaskEd->text(), StartEd->text());
        // With neither Imported nor Empty set, nothing is shown beyond hiding the progress.
        FProgress->Hide(result.Imported);
        if (result.Imported)
            Status->setText(ImportSummary::OfSheet(result));
        else if (result.Empty)
            TDialogService::Instance().Message(windowTitle(), ImportSummary::NothingInSheet(TBPathEd->text(), result),
                                               TDialogService::Icon::Information);
    } catch (...) {
        FProgress->Hide(false);
        throw;
    }
}

// Same checks as the database tab, with its own message for an empty path.
bool TImportFm::CheckTrackerFields() {
    const QString path = TrackerPathEd->text();
    QString message;
    if (path.isEmpty())
        message = QStringLiteral("Укажите путь к файлу с данными!");
    else if (!QFileInfo::exists(path))
        message = Quoted(path);
    if (!message.isEmpty())
        TDialogService::Instance().Message(windowTitle(), message, TDialogService::Icon::None);
    return message.isEmpty();
}

void TImportFm::ImportFromTracker() {
    // The previous run's list and button are reset first, so a run that fails or is declined
    // leaves no stale list to save.
    SkippedMm->clear();
    SaveSkippedBtn->setEnabled(false);
    // The preview dialog works on the staging the import holds, and only acceptance returns true.
    TTrackerImport import(*FProgress, [this](TTrackerStaging& staging) {
        TTrackerPreviewFm preview(staging, this);
        return preview.exec() == QDialog::Accepted;
    });
    const QString path = TrackerPathEd->text();
    try {
        const TTrackerImport::TResult result = import.Run(path);
        FProgress->Hide(result.Imported);
        // Set whether or not anything was imported, so rows skipped in a run that imported nothing
        // are still listed.
        SkippedMm->setPlainText(ImportSummary::SkippedRows(path, result));
        SaveSkippedBtn->setEnabled(!result.Skipped.isEmpty());
        if (result.Imported)
            Status->setText(ImportSummary::OfTracker(result));
        else if (result.Empty)
            TDialogService::Instance().Message(windowTitle(), ImportSummary::NothingInTracker(path, result),
                                               TDialogService::Icon::Information);
    } catch (...) {
        FProgress->Hide(false);
        throw;
    }
}

void TImportFm::TrackerBtnClick() {
    ChooseFile(TrackerPathEd, QStringLiteral("Выгрузка Goodreads или StoryGraph|*.csv"));
}

void TImportFm::SaveSkippedBtnClick() {
    const TDialogService::TSaveAnswer answer = TDialogService::Instance().SaveFile(
        QStringLiteral("Сохранить"), FOpenFolder, QStringLiteral("Текстовый файл|*.txt"));
    // Nothing is written when no path comes back.
    if (answer.Path.isEmpty())
        return;
    // A name without extension gets .txt: "skipped" becomes "skipped.txt", while "skipped.log" is
    // kept.
    const QString path = QFileInfo(answer.Path).suffix().isEmpty() ? answer.Path + QStringLiteral(".txt") : answer.Path;
    // The text edit's LF line ends become CRLF, and the text is written as UTF-8.
    TSafeFile::Write(path, SkippedMm->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8());
    TDialogService::Instance().Message(windowTitle(), QStringLiteral("Список сохранён в файл ") + path,
                                       TDialogService::Icon::Information);
}

void TImportFm::ChooseFile(QLineEdit* field, const QString& filter) {
    // Opens in FOpenFolder, which only DBBtnClick sets; an empty answer leaves the field as it
    // was, and a chosen file is stored as an absolute path.
    const QString path = TDialogService::Instance().OpenFile(QStringLiteral("Открыть"), FOpenFolder, filter);
    if (path.isEmpty())
        return;
    field->setText(QFileInfo(path).absoluteFilePath());
}

void TImportFm::DBBtnClick() {
    // The working folder stays in FOpenFolder, so later sheet, tracker and save dialogs also open
    // there.
    FOpenFolder = DataFolder::WorkingFolder();
    ChooseFile(DBPathEd, QStringLiteral("База данных Tomelog|*.sqlite"));
}

void TImportFm::TBBtnClick() {
    ChooseFile(TBPathEd, QStringLiteral("Таблицы xls, xlsx, ods, csv|*.xls;*.xlsx;*.ods;*.csv;*.tsv;*.txt"));
}

void TImportFm::HelpBtnClick() {
    TDialogService::Instance().Message(windowTitle(), MaskHelp, TDialogService::Icon::None);
}

void TImportFm::MaskEdited(const QString& text) {
    // Typing "%title%" becomes "%TITLE%"; text already upper returns early, so no extra setText
    // fires textChanged.
    const QString upper = text.toUpper();
    if (upper == text)
        return;
    // setText puts the cursor at the end, so its place is saved and restored.
    const int cursor = MaskEd->cursorPosition();
    MaskEd->setText(upper);
    MaskEd->setCursorPosition(cursor);
}

void TImportFm::display() {
    const QStringList names = TImportMask(MaskEd->text()).ColumnNames();
    // Dropping to zero columns first clears the old header items before the new count and labels,
    // one column per name ColumnNames returns.
    PreviewTb->setColumnCount(0);
    PreviewTb->setColumnCount(int(names.size()));
    PreviewTb->setHorizontalHeaderLabels(names);
}
