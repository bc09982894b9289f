/*
 * Builds the panel's two faces and keeps both in step with the one held TTomeDate. The calendar
 * face is a TCalendar; the month face has a year label that turns into an edit, two year arrows
 * and twelve checkable month buttons. Each user pick (a month click, a year arrow, a typed year or
 * a calendar selection) changes FDate, redraws the faces and then calls Picked, which marks a date
 * as set and emits Changed. The calendar's signals are blocked while the code itself sets its
 * selection, so a redraw never comes back as a fresh pick. SetMode only chooses the visible face,
 * and the size hints follow it.
 */
#include "journal/MonthPanel.h"

#include "journal/MonthSpeedButton.h"
#include "output/Calendar.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "storage/SQLText.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <cmath>

namespace {

// The month face is drawn for this area and centred when the panel is wider (the calendar sets the width).
constexpr QSize MonthFaceSize(162, 160);
// The x of the three month columns and the y of the four rows. Month m sits at column (m-1)%3 and
// row (m-1)/3, so May (5) lands at x 56, y 67.
constexpr int MonthColumns[] = {9, 56, 103};
constexpr int MonthRows[] = {40, 67, 94, 120};

// Sizes in pixels, not points, to match the face's fixed pixel geometry.
void SetPixelFont(QWidget* widget, int pixels) {
    QFont f = widget->font();
    f.setPixelSize(pixels);
    widget->setFont(f);
}

// The month is always taken; a day the month lacks (the 31st and February) becomes its last day. The time of
// day is kept, as TTomeDate::SetMonth keeps it.
TTomeDate WithMonth(TTomeDate date, int month) {
    const QDate day = TTomeDate::ToQDate(date.GetDate());
    // From 31 January moved to month 2 of 2023, last is 28, so the date becomes 28 February with
    // its time kept.
    const int last = QDate(day.year(), month, 1).daysInMonth();
    if (day.day() <= last) {
        date.SetMonth(quint8(month));
        return date;
    }
    // Before 30 Dec 1899 the time of day counts away from zero (see TTomeDate).
    const double time = std::fabs(date.GetDate() - std::trunc(date.GetDate()));
    const double whole = TTomeDate::FromQDate(QDate(day.year(), month, last));
    // whole carries no time, so the fraction is put on the side of its sign: a day number of -5
    // with time 0.25 gives -5.25.
    return TTomeDate(whole >= 0 ? whole + time : whole - time);
}

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys the year edit handles itself, so that the editor's default button and Escape do not see them.
bool IsEditKey(QEvent* event) {
    // Only called for ShortcutOverride and KeyPress events, and both are QKeyEvents, so the cast
    // holds.
    const int key = static_cast<QKeyEvent*>(event)->key();
    return IsEnter(key) || key == Qt::Key_Escape;
}

} // namespace

TMonthPanel::TMonthPanel(QWidget* parent) : QFrame(parent) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    BuildMonthFace();
    BuildCalendar();
    // Refresh needs the calendar, year label and month group built above. It checks the current
    // month's button, which Reset then releases.
    Refresh();
    // Nothing is pressed until the user or a stored date picks a month.
    Reset();
    SetMode(TTomeDate::DisplayStyle() == TTomeDate::StyleMonth ? mMonth : mFull);
}

void TMonthPanel::BuildMonthFace() {
    FMonthFace = new QWidget(this);
    FMonthFace->setObjectName(QStringLiteral("MonthFace"));
    FMonthFace->setFixedSize(MonthFaceSize);
    BuildYearSelector();
    BuildMonthButtons();
}

void TMonthPanel::BuildYearSelector() {
    FYearEd = new QLineEdit(FMonthFace);
    FYearEd->setObjectName(QStringLiteral("YearEd"));
    // The edit sits over the label's place and stays hidden until a click on the label opens it.
    FYearEd->setGeometry(55, 5, 48, 29);
    FYearEd->setAlignment(Qt::AlignCenter);
    // The length does not bound the year; ApplyYear checks 1 to 9999.
    FYearEd->setMaxLength(6);
    SetPixelFont(FYearEd, 16);
    FYearEd->hide();
    // Its keys and focus changes go to YearEditEvent.
    FYearEd->installEventFilter(this);

    FYearLbl = new QLabel(FMonthFace);
    FYearLbl->setObjectName(QStringLiteral("YearLbl"));
    FYearLbl->setGeometry(56, 8, 48, 22);
    FYearLbl->setAlignment(Qt::AlignCenter);
    FYearLbl->setCursor(Qt::IBeamCursor);
    FYearLbl->setToolTip(QStringLiteral("Щёлкните, чтобы ввести год"));
    SetPixelFont(FYearLbl, 18);
    FYearLbl->installEventFilter(this);

    FPrevYearBtn = new QToolButton(FMonthFace);
    FPrevYearBtn->setObjectName(QStringLiteral("PrevYearBtn"));
    FNextYearBtn = new QToolButton(FMonthFace);
    FNextYearBtn->setObjectName(QStringLiteral("NextYearBtn"));
    FPrevYearBtn->setText(QStringLiteral("◄"));
    FNextYearBtn->setText(QStringLiteral("►"));
    FPrevYearBtn->setGeometry(24, 8, 31, 22);
    FNextYearBtn->setGeometry(104, 8, 31, 22);
    for (QToolButton* btn : {FPrevYearBtn, FNextYearBtn}) {
        btn->setAutoRaise(true);
        btn->setFocusPolicy(Qt::NoFocus);
        SetPixelFont(btn, 12);
    }
    connect(FPrevYearBtn, &QToolButton::clicked, this, [this] { StepYear(-1); });
    connect(FNextYearBtn, &QToolButton::clicked, this, [this] { StepYear(1); });
}

void TMonthPanel::BuildMonthButtons() {
    FMonthGroup = new QButtonGroup(this);
    // Each button's group id is its month number. Refresh looks buttons up by month through it,
    // and idClicked hands MonthClicked the month.
    FMonthGroup->setExclusive(true);
    for (int month = 1; month <= 12; ++month) {
        auto* btn = new TMonthSpeedButton(month, FMonthFace);
        btn->move(MonthColumns[(month - 1) % 3], MonthRows[(month - 1) / 3]);
        FMonthGroup->addButton(btn, month);
    }
    connect(FMonthGroup, &QButtonGroup::idClicked, this, &TMonthPanel::MonthClicked);
}

void TMonthPanel::BuildCalendar() {
    FCalendar = new TCalendar(this);
    FCalendar->setObjectName(QStringLiteral("Calendar"));
    // Week numbers only cost width the journal editor does not have.
    FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The same year limits as StepYear and ApplyYear.
    FCalendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    // Refresh and MonthClicked block this signal while they set the selection themselves.
    connect(FCalendar, &QCalendarWidget::selectionChanged, this, &TMonthPanel::CalendarChanged);
}

void TMonthPanel::SetMode(TMode mode) {
    FMode = mode;
    FCalendar->setVisible(mode == mFull);
    FMonthFace->setVisible(mode == mMonth);
    // The year edit lives on the month face, which is hidden now.
    if (mode == mFull)
        CloseYearEdit();
    // The size hints depend on FMode, so the layout must read them again.
    updateGeometry();
}

void TMonthPanel::SetJulian(double julian) {
    // If SetJulian throws, Refresh and Picked do not run, so the faces and FHasDate stay as they
    // were.
    FDate.SetJulian(julian);
    Refresh();
    Picked();
}

void TMonthPanel::Clear() {
    // A second Clear emits nothing.
    if (!FHasDate)
        return;
    FHasDate = false;
    emit Changed();
}

void TMonthPanel::Reset() {
    // An exclusive group keeps one button down, so it lets go for a moment.
    FMonthGroup->setExclusive(false);
    for (QAbstractButton* btn : FMonthGroup->buttons())
        btn->setChecked(false);
    FMonthGroup->setExclusive(true);
    CloseYearEdit();
}

// Reads FDate whether or not a date is set.
double TMonthPanel::Julian() const {
    return SQLText::JulianDay(FDate.GetDate());
}

QString TMonthPanel::AsSQL() const {
    return FHasDate ? FDate.AsSQL() : QStringLiteral("NULL");
}

QString TMonthPanel::AsText() const {
    return FHasDate ? FDate.AsText() : QString();
}

QSize TMonthPanel::sizeHint() const {
    // In month mode the face is 162x160. In full mode the calendar hint is widened to at least
    // that. With a 150x180 calendar and a 1-pixel frame, the result is 164x182.
    const QSize face = FMode == mFull ? FCalendar->sizeHint() : MonthFaceSize;
    const int frame = 2 * frameWidth();
    return face.expandedTo(MonthFaceSize) + QSize(frame, frame);
}

QSize TMonthPanel::minimumSizeHint() const {
    const QSize face = FMode == mFull ? FCalendar->minimumSizeHint() : MonthFaceSize;
    const int frame = 2 * frameWidth();
    return face.expandedTo(MonthFaceSize) + QSize(frame, frame);
}

TMonthSpeedButton* TMonthPanel::MonthButton(int month) const {
    return static_cast<TMonthSpeedButton*>(FMonthGroup->button(month));
}

bool TMonthPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FYearLbl && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenYearEdit();
        // The press is consumed so that the label does not handle it too.
        return true;
    }
    if (watched == FYearEd)
        return YearEditEvent(event);
    return QFrame::eventFilter(watched, event);
}

bool TMonthPanel::YearEditEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (!IsEditKey(event))
            return false;
        // Accepting the override makes Qt deliver Enter and Escape to the edit as key presses,
        // instead of to a default button or a shortcut.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (!IsEditKey(event))
            return false;
        // Enter applies the year; a bad year leaves the edit open. Escape closes the edit and
        // leaves the date unchanged.
        if (IsEnter(static_cast<QKeyEvent*>(event)->key()))
            ErrorHandler::Guard([this] { ApplyYear(); });
        else
            CloseYearEdit();
        return true;
    case QEvent::FocusOut: {
        // A message box or a switch to another window takes the focus only for a while.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The message box from a bad year takes focus with ActiveWindowFocusReason, so the edit
        // stays open for correction.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            CloseYearEdit();
        // Not consumed, so the line edit still handles its own focus loss.
        return false;
    }
    default:
        return false;
    }
}

void TMonthPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceFaces();
}

void TMonthPanel::PlaceFaces() {
    const QRect area = contentsRect();
    FCalendar->setGeometry(area);
    // A 200-wide contents area puts the face at (200-162)/2 = 19 from the left. A narrower area
    // pins it to the left edge rather than a negative offset.
    FMonthFace->move(area.left() + std::max(0, (area.width() - MonthFaceSize.width()) / 2),
                     area.top() + std::max(0, (area.height() - MonthFaceSize.height()) / 2));
}

void TMonthPanel::Refresh() {
    {
        // The blocker lives only in this scope, so only the selection change is silenced.
        const QSignalBlocker block(FCalendar);
        FCalendar->setSelectedDate(TTomeDate::ToQDate(FDate.GetDate()));
    }
    FYearLbl->setText(QString::number(FDate.GetYear()));
    CloseYearEdit();
    // Checking one button of the exclusive group releases the others.
    FMonthGroup->button(FDate.GetMonth())->setChecked(true);
}

void TMonthPanel::Picked() {
    FHasDate = true;
    emit Changed();
}

void TMonthPanel::MonthClicked(int month) {
    ErrorHandler::Guard([&] {
        // Refresh is not needed: the year is unchanged, and the clicked button is already checked
        // by the group.
        FDate = WithMonth(FDate, month);
        // The calendar face shows the same date when the style changes later.
        const QSignalBlocker block(FCalendar);
        FCalendar->setSelectedDate(TTomeDate::ToQDate(FDate.GetDate()));
        Picked();
    });
}

void TMonthPanel::StepYear(int years) {
    // The first and last representable years simply stop the arrows.
    const int year = FDate.GetYear() + years;
    // From year 9999, the next arrow would give 10000, so the click is ignored.
    if (year < 1 || year > 9999)
        return;
    ErrorHandler::Guard([&] {
        FDate.IncYear(qint16(years));
        Refresh();
        Picked();
    });
}

void TMonthPanel::CalendarChanged() {
    ErrorHandler::Guard([this] {
        // A fresh TTomeDate is built from the selected day alone.
        FDate = TTomeDate(TTomeDate::FromQDate(FCalendar->selectedDate()));
        Refresh();
        Picked();
    });
}

void TMonthPanel::OpenYearEdit() {
    FYearEd->setText(FYearLbl->text());
    FYearLbl->hide();
    FYearEd->show();
    FYearEd->setFocus(Qt::MouseFocusReason);
    // Selecting all lets typing replace the year outright.
    FYearEd->selectAll();
}

void TMonthPanel::CloseYearEdit() {
    FYearEd->hide();
    FYearLbl->show();
}

void TMonthPanel::ApplyYear() {
    bool ok = false;
    // Surrounding spaces are allowed; any other non-digit text fails ok.
    const int year = FYearEd->text().trimmed().toInt(&ok);
    if (!ok || year < 1 || year > 9999) {
        TDialogService::Instance().Message(QGuiApplication::applicationDisplayName(),
                                           QStringLiteral("Неправильное значение года"), TDialogService::Icon::Warning);
        return;
    }
    // Moving by whole years turns 29 February into 28 February where SetYear would refuse the date.
    FDate.IncYear(qint16(year - FDate.GetYear()));
    // Refresh also closes the edit.
    Refresh();
    Picked();
}
