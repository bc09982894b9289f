#pragma once

#include <QCalendarWidget>

// The month grid of the date fields and the journal editor. Typing a date into the grid is left to the date fields:
// Qt's typed-date editor of QCalendarWidget is never freed when the grid goes while it is open (closing its dialog
// within a second and a half of a typed digit), which LeakSanitizer reports at exit.
class TCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TCalendar(QWidget* parent = nullptr);
};
