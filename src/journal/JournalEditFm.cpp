/*
 * Edits one journal entry, adding two things to the reading editor's fields. A book look-up fills
 * the form when a book is picked. Two month panels hold the start and end dates, and their text is
 * mirrored into read-only fields. The layout is fixed at 440 wide, but on first show the panels
 * may grow to the calendar's measured size, which can widen the window and move the buttons.
 * Saving stores the book first, then updates or adds the entry with the panels' SQL dates.
 */
#include "journal/JournalEditFm.h"

#include "editors/BookLookup.h"
#include "editors/LookupList.h"
#include "journal/MonthPanel.h"
#include "output/Calendar.h"
#include "output/DBGrid.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/TomeDate.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// Pixel layout: date labels sit at DatesTop with their fields 18 below, and the month panels sit
// at PanelsTop. EndColumn is the x of the end-date column. PanelSize is the panel size unless the
// calendar needs more.
constexpr int DatesTop = 188;
constexpr int PanelsTop = 236;
constexpr int EndColumn = 270;
constexpr QSize PanelSize(162, 160);

// The date fields only show text: they take no focus and cannot be typed in. Their month panel
// writes them, and a middle click clears them.
QLineEdit* MakeDateEdit(QWidget* parent, const QString& name, int x) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setBackgroundRole(QPalette::Button);
    edit->setGeometry(x, DatesTop + 18, 139, 23);
    return edit;
}
} // namespace

TJournalEditFm::TJournalEditFm(QWidget* parent) : TReadEditFm(parent) {
    setWindowTitle(QStringLiteral("Редактирование записи"));
    setFixedSize(440, 456);
    BuildBookLookup();
    BuildDates();
    ConnectDates();
    // Only a click picks from the author list here.
    AuthorLookup()->SetEnterInListPicks(false);
    // 416 is PanelsTop 236 plus the panel height 160 plus 20, the same gap PlaceDatePanels keeps
    // when the panels grow.
    for (QPushButton* button : {ApplyBtn, AddBtn, CancelBtn})
        button->move(button->x(), 416);
}

void TJournalEditFm::BuildBookLookup() {
    // BooksLb and BookAuthQr are the look-up's own grid and query. A pick reaches BookSelect
    // through the error handler.
    FBooks = new TBookLookup(
        BookEd, 345, [this] { return Silent(); }, this);
    BooksLb = FBooks->Grid();
    BookAuthQr = FBooks->Query();
    ErrorHandler::Connect(FBooks, &TBookLookup::Picked, this, [this] { BookSelect(); });
}

// The button clears its panel directly. Because it takes no focus, a click leaves the focus where
// it was.
QToolButton* TJournalEditFm::MakeClearButton(const QString& name, TMonthPanel* panel) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setText(QStringLiteral("×"));
    button->setToolTip(QStringLiteral("Очистить дату"));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, panel, &TMonthPanel::Clear);
    return button;
}

void TJournalEditFm::BuildDates() {
    (new QLabel(QStringLiteral("Дата начала:"), this))->move(8, DatesTop);
    (new QLabel(QStringLiteral("Дата конца:"), this))->move(EndColumn, DatesTop);
    StartDateEd = MakeDateEdit(this, QStringLiteral("StartDateEd"), 8);
    EndDateEd = MakeDateEdit(this, QStringLiteral("EndDateEd"), EndColumn);
    SMonthPanel = new TMonthPanel(this);
    SMonthPanel->setObjectName(QStringLiteral("SMonthPanel"));
    EMonthPanel = new TMonthPanel(this);
    EMonthPanel->setObjectName(QStringLiteral("EMonthPanel"));
    ClrBtn1 = MakeClearButton(QStringLiteral("ClrBtn1"), SMonthPanel);
    ClrBtn1->setGeometry(149, DatesTop + 18, 23, 23);
    ClrBtn2 = MakeClearButton(QStringLiteral("ClrBtn2"), EMonthPanel);
    ClrBtn2->setGeometry(EndColumn + 141, DatesTop + 18, 23, 23);
    Picture = new QLabel(QStringLiteral("→"), this);
    Picture->setAlignment(Qt::AlignCenter);
    testCal = new TCalendar(this);
    testCal->setObjectName(QStringLiteral("testCal"));
    // testCal is only measured: PlaceDatePanels uses its sizeHint to size the month panels.
    testCal->move(0, 2000); // measured, never seen
    SMonthPanel->setGeometry(QRect(QPoint(8, PanelsTop), PanelSize));
    EMonthPanel->setGeometry(QRect(QPoint(EndColumn, PanelsTop), PanelSize));
    Picture->setGeometry(208, PanelsTop + 68, 24, 24);
    // The look-up lists lie over the date fields when they open.
    AuthorsLb->raise();
    BooksLb->raise();
}

void TJournalEditFm::ConnectDates() {
    connect(SMonthPanel, &TMonthPanel::Changed, this, [this] { StartDateEd->setText(SMonthPanel->AsText()); });
    connect(EMonthPanel, &TMonthPanel::Changed, this, [this] { EndDateEd->setText(EMonthPanel->AsText()); });
}

// A value of zero or less leaves the panel untouched, so an entry without a date does not
// overwrite the panel.
void TJournalEditFm::SetStartJulian(double julian) {
    if (julian > 0)
        SMonthPanel->SetJulian(julian);
}

void TJournalEditFm::SetEndJulian(double julian) {
    if (julian > 0)
        EMonthPanel->SetJulian(julian);
}

void TJournalEditFm::PlaceDatePanels() {
    // Only the full panel mode is resized; in the other modes the fixed layout stands.
    if (SMonthPanel->Mode() != TMonthPanel::mFull)
        return;
    // The size is the calendar's hint plus both frame edges, grown to at least PanelSize. For
    // example, a 180×150 calendar gives 180×160. If the size equals PanelSize, nothing moves.
    const int frame = 2 * SMonthPanel->frameWidth();
    const QSize calendar = testCal->sizeHint() + QSize(frame, frame);
    const QSize panel = calendar.expandedTo(PanelSize);
    if (panel == PanelSize)
        return;
    SMonthPanel->resize(panel);
    EMonthPanel->setGeometry(QRect(QPoint(EndColumn, PanelsTop), panel));
    int width = this->width();
    // When the widened end panel would cross the right edge, the arrow is hidden and the end panel
    // moves 10 px right of the start panel. The window then widens to leave 7 px after it.
    if (EMonthPanel->geometry().right() >= width) {
        Picture->hide();
        EMonthPanel->move(SMonthPanel->geometry().right() + 1 + 10, PanelsTop);
        width = qMax(width, EMonthPanel->geometry().right() + 1 + 7);
    }
    const int buttonsTop = PanelsTop + panel.height() + 20;
    for (QPushButton* button : {ApplyBtn, AddBtn, CancelBtn})
        button->move(width - (440 - button->x()), buttonsTop);
    setFixedSize(width, buttonsTop + 40);
}

void TJournalEditFm::showEvent(QShowEvent* event) {
    // FPlaced ensures the panels are placed only once, on the first show.
    if (!FPlaced) {
        FPlaced = true;
        PlaceDatePanels();
    }
    TReadEditFm::showEvent(event);
}

void TJournalEditFm::HideLookups() {
    TReadEditFm::HideLookups();
    FBooks->Hide();
}

void TJournalEditFm::BookSelect() {
    // Picking fills every field without starting a new look-up.
    if (FBooks->HasRows()) {
        FillEditor(FBooks->Book(), FBooks->Author());
        LoadDetails(FBooks->BookId());
    }
    FBooks->Hide();
    LNameEd->setFocus();
}

bool TJournalEditFm::ClearByMiddleButton(QObject* watched) {
    if (watched == StartDateEd || watched == EndDateEd) {
        (watched == StartDateEd ? SMonthPanel : EMonthPanel)->Clear();
        return true;
    }
    return TReadEditFm::ClearByMiddleButton(watched);
}

bool TJournalEditFm::ValidateFields() {
    // The date check runs even when the base checks fail, and either failure makes the result
    // false.
    bool valid = TReadEditFm::ValidateFields();
    // Whole days are compared: a panel's value may carry the time of day it was created at.
    if (SMonthPanel->HasDate() && EMonthPanel->HasDate() && EMonthPanel->Julian() < SMonthPanel->Julian()) {
        TDialogService::Instance().Message(windowTitle(),
                                           QStringLiteral("Дата начала больше, чем дата окончания. Попробуйте еще раз"),
                                           TDialogService::Icon::Warning);
        valid = false;
    }
    return valid;
}

void TJournalEditFm::ClearFields() {
    TReadEditFm::ClearFields();
    SMonthPanel->Clear();
    EMonthPanel->Clear();
}

void TJournalEditFm::SaveData() {
    const QString start = SMonthPanel->AsSQL();
    const QString end = EMonthPanel->AsSQL();
    // The book is saved first, because the entry needs its id.
    const int bookId = SaveBook();
    // In edit mode the entry last saved is updated. Otherwise a new entry is added and its id is
    // recorded.
    if (EditMode() == ModeEdit)
        DBOperations::UpdateJournalEntry(LastSavedId(), bookId, start, end);
    else
        AddSavedId(DBOperations::AddJournalEntry(bookId, start, end));
}

bool TJournalEditFm::AddBtnClick() {
    if (!TReadEditFm::AddBtnClick())
        return false;
    // The panels are reset only after a successful add. A failed add keeps the dates the user
    // entered.
    SMonthPanel->Reset();
    EMonthPanel->Reset();
    return true;
}
