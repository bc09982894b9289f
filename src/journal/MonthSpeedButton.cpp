/*
 * Creates the flat, checkable, fixed-size month buttons. SetMonth keeps each button's month
 * number, caption and object name set together.
 */
#include "journal/MonthSpeedButton.h"

#include "storage/TomeError.h"

#include <QFont>
#include <array>

namespace {

// Fixed captions: the panel is too narrow for the locale's abbreviations, which also differ between systems.
const std::array<const char*, 12> Captions = {"Янв", "Фев", "Мар", "Апр", "Май", "Июн",
                                              "Июл", "Авг", "Сен", "Окт", "Ноя", "Дек"};

constexpr int ButtonWidth = 50;
constexpr int ButtonHeight = 30;
constexpr int FontPixels = 15;

} // namespace

// NoFocus keeps a click from taking the keyboard focus away from other fields.
TMonthSpeedButton::TMonthSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setCheckable(true);
    setFixedSize(ButtonWidth, ButtonHeight);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(FontPixels);
    setFont(f);
}

TMonthSpeedButton::TMonthSpeedButton(int month, QWidget* parent) : TMonthSpeedButton(parent) {
    // Styling is done first by the delegated constructor; a bad month then throws from SetMonth.
    SetMonth(month);
}

QString TMonthSpeedButton::Caption(int month) {
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf8(Captions[month - 1]);
}

void TMonthSpeedButton::SetMonth(int month) {
    // The check comes before any change, so a throw leaves the old month and caption.
    if (month < 1 || month > 12)
        throw ETomeError(QStringLiteral("Month number %1 outside 1 to 12").arg(month));
    FMonth = month;
    setText(Caption(month));
    // For example MonthBtn5 for May.
    setObjectName(QStringLiteral("MonthBtn%1").arg(month));
}
