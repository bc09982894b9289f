#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QDialog;
class QLineEdit;
class QToolButton;

// A date field that may stay empty: the date is typed in the user's short date format or picked in a drop-down
// calendar. Picking a date with OK writes it into the field and says so; a middle click empties the field.
class TDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);

    // The user's short date format, the one the field shows and reads.
    static QString ShortFormat();

    QString Text() const;
    void SetText(const QString& text);
    void Clear();
    // The date the text reads as; invalid when the field is empty or the text is not a date.
    QDate Date() const;
    // Writes the date in the short format; an invalid date empties the field.
    void SetDate(const QDate& date);

    // Opens the calendar under the field on the field's date, or on today when there is none.
    void DropDown();
    bool IsDroppedDown() const;

    QLineEdit* Editor() const { return FEdit; }
    QToolButton* DropButton() const { return FDropBtn; }
    QCalendarWidget* Calendar() const { return FCalendar; }

signals:
    // The user confirmed a date in the calendar; the text already holds it.
    void DateAccepted();
    // The middle button emptied the field.
    void MiddleCleared();
    void TextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildPopup();
    void AcceptCalendar();
    void MiddleClear();
    void ShowValidity();
    QPoint PopupPosition(const QSize& size) const;
    bool EditorEvent(QEvent* event);
    bool PopupEvent(QEvent* event);

    QLineEdit* FEdit;
    QToolButton* FDropBtn;
    QDialog* FPopup = nullptr;
    QCalendarWidget* FCalendar = nullptr;
};
