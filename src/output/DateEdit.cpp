#include "output/DateEdit.h"

#include "output/Calendar.h"
#include "storage/TomeDate.h"
#include "storage/TomeError.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Text shown in a field whose text reads as no date, so the user sees why a bound is not used.
const QColor InvalidTextColor(192, 0, 0);

// The widest date the field is sized for: every day and month with two digits.
QString SampleDateText() {
    return QLocale().toString(QDate(2000, 12, 28), TDateEdit::ShortFormat());
}

bool IsDropDownKey(const QKeyEvent* key) {
    const bool alt = key->modifiers() & Qt::AltModifier;
    return key->key() == Qt::Key_F4 || (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
}

} // namespace

TDateEdit::TDateEdit(QWidget* parent) : QWidget(parent), FEdit(new QLineEdit(this)), FDropBtn(new QToolButton(this)) {
    FEdit->setObjectName(QStringLiteral("Edit"));
    FDropBtn->setObjectName(QStringLiteral("DropBtn"));
    FDropBtn->setArrowType(Qt::DownArrow);
    FDropBtn->setFocusPolicy(Qt::NoFocus);
    FDropBtn->setToolTip(QStringLiteral("Календарь [F4]"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FDropBtn);
    setFocusProxy(FEdit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const int width = FEdit->fontMetrics().horizontalAdvance(SampleDateText() + QStringLiteral("00"));
    FEdit->setMinimumWidth(width);

    FEdit->installEventFilter(this);
    connect(FEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        ShowValidity();
        emit TextChanged(text);
    });
    connect(FDropBtn, &QToolButton::clicked, this, &TDateEdit::DropDown);
    BuildPopup();
}

QString TDateEdit::ShortFormat() {
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QString TDateEdit::Text() const {
    return FEdit->text();
}

void TDateEdit::SetText(const QString& text) {
    FEdit->setText(text);
}

void TDateEdit::Clear() {
    FEdit->clear();
}

QDate TDateEdit::Date() const {
    if (Text().trimmed().isEmpty())
        return {};
    // One reader of short dates for the whole program, so the field accepts what the month panels accept.
    try {
        TTomeDate date;
        date.SetText(Text());
        return TTomeDate::ToQDate(date.GetDate());
    } catch (const EConvertError&) {
        return {};
    }
}

void TDateEdit::SetDate(const QDate& date) {
    SetText(date.isValid() ? QLocale().toString(date, ShortFormat()) : QString());
}

void TDateEdit::DropDown() {
    const QDate date = Date();
    FCalendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    FPopup->adjustSize();
    FPopup->move(PopupPosition(FPopup->size()));
    FPopup->show();
    FCalendar->setFocus(Qt::PopupFocusReason);
}

bool TDateEdit::IsDroppedDown() const {
    return FPopup->isVisible();
}

bool TDateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEdit)
        return EditorEvent(event);
    if (watched == FPopup)
        return PopupEvent(event);
    return QWidget::eventFilter(watched, event);
}

void TDateEdit::mousePressEvent(QMouseEvent* event) {
    // Reaches here from the field's frame and from the drop button, which ignores the middle button.
    if (event->button() == Qt::MiddleButton) {
        MiddleClear();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TDateEdit::BuildPopup() {
    FPopup = new QDialog(this, Qt::Popup);
    FPopup->setObjectName(QStringLiteral("CalendarPopup"));
    auto* frame = new QFrame(FPopup);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* outer = new QVBoxLayout(FPopup);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    FCalendar = new TCalendar(frame);
    FCalendar->setObjectName(QStringLiteral("Calendar"));
    FCalendar->setNavigationBarVisible(true);
    FCalendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, frame);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FCalendar);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, FPopup, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, FPopup, &QDialog::reject);
    // Enter or a double click on a day picks it, as OK does.
    connect(FCalendar, &QCalendarWidget::activated, FPopup, &QDialog::accept);
    connect(FPopup, &QDialog::accepted, this, &TDateEdit::AcceptCalendar);
    FPopup->installEventFilter(this);
}

void TDateEdit::AcceptCalendar() {
    SetDate(FCalendar->selectedDate());
    emit DateAccepted();
}

void TDateEdit::MiddleClear() {
    FEdit->setFocus(Qt::MouseFocusReason);
    Clear();
    emit MiddleCleared();
}

void TDateEdit::ShowValidity() {
    QPalette colors = FEdit->palette();
    const bool invalid = !Text().trimmed().isEmpty() && !Date().isValid();
    colors.setColor(QPalette::Text, invalid ? InvalidTextColor : palette().color(QPalette::Text));
    FEdit->setPalette(colors);
}

QPoint TDateEdit::PopupPosition(const QSize& size) const {
    QPoint pos = mapToGlobal(QPoint(0, height()));
    const QScreen* shown = screen();
    if (!shown)
        return pos;
    const QRect area = shown->availableGeometry();
    // Above the field when there is no room below, and never past the screen's right edge.
    if (pos.y() + size.height() > area.bottom())
        pos.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
    if (pos.x() + size.width() > area.right())
        pos.setX(area.right() - size.width());
    return pos;
}

bool TDateEdit::EditorEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (IsDropDownKey(static_cast<QKeyEvent*>(event))) {
            DropDown();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton)
            return false;
        MiddleClear();
        return true;
    case QEvent::MouseButtonRelease:
        // Eaten, or the line edit would paste the X11 selection into the field just cleared.
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

bool TDateEdit::PopupEvent(QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    // A click on the drop button while the calendar is open only closes it; replayed, it would reopen it.
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    const bool onButton = FDropBtn->rect().contains(FDropBtn->mapFromGlobal(global));
    FPopup->setAttribute(Qt::WA_NoMouseReplay, onButton);
    return false;
}
