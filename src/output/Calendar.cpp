/*
 * A month grid whose typed-date editor is switched off when built.
 */
#include "output/Calendar.h"

TCalendar::TCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setDateEditEnabled(false);
}
