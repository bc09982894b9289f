/*
 * Drives a TDateEdit through Qt Test, with a fresh widget for each test function: init builds,
 * shows and activates it, and cleanup destroys it. The tests reach the editor, drop button,
 * calendar and popup dialog through the widget's accessors and findChild. They check Text(),
 * Date(), IsDroppedDown() and the DateAccepted and MiddleCleared signals, which QSignalSpy counts.
 * Each data-driven test pairs a _data table with the test of the same name, which runs once per
 * row.
 */
#include "TestRegistry.h"
#include "TypeText.h"
#include "output/DateEdit.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// The date field that may stay empty, driven as the user does: typing, the drop-down calendar, the middle
// button. The test main runs in the Russian locale, whose short date format is dd.MM.yyyy.
class TestDateEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<TDateEdit> FEdit;

    // Finds the popup by object name among the edit's descendants, so it is found only once it
    // exists under FEdit; the tests call it after dropping the calendar down.
    QDialog* Popup() const { return FEdit->findChild<QDialog*>(QStringLiteral("CalendarPopup")); }

    // Takes the first button box in the popup and returns one of its standard buttons.
    QPushButton* PopupButton(QDialogButtonBox::StandardButton which) const {
        return Popup()->findChild<QDialogButtonBox*>()->button(which);
    }

    // Double-clicks the centre of the grid cell of the calendar's current day, the one the arrow
    // keys moved to. A failed QVERIFY here returns from this helper only; Qt Test still records
    // the failure.
    static void DoubleClickCurrentDay(QCalendarWidget* calendar) {
        auto* view = calendar->findChild<QTableView*>();
        QVERIFY(view);
        const QRect day = view->visualRect(view->currentIndex());
        QVERIFY(day.isValid());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, day.center());
    }

private slots:
    // Waiting until the window is exposed and then active lets key clicks reach the editor. It
    // also makes the focus check in middleButtonClears depend on the click alone.
    void init() {
        FEdit = std::make_unique<TDateEdit>();
        FEdit->show();
        QVERIFY(QTest::qWaitForWindowExposed(FEdit.get()));
        FEdit->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FEdit.get()));
    }
    // Qt Test calls init and cleanup around every test function and data row, so each starts with
    // an empty, closed edit.
    void cleanup() { FEdit.reset(); }

    void emptyAtStart() {
        QCOMPARE(FEdit->Text(), QString());
        QVERIFY(!FEdit->Date().isValid());
        QVERIFY(!FEdit->IsDroppedDown());
    }

    // Each row pairs the typed text with the date it should give, or an invalid QDate when the
    // text is not a whole valid date: 29 February of a non-leap year, month 13, a word, a
    // half-typed date or blanks.
    void typedTextReadsAsDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("short format") << "28.11.2015" << QDate(2015, 11, 28);
        QTest::newRow("one-digit day and month") << "1.2.2015" << QDate(2015, 2, 1);
        QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29);
        QTest::newRow("no such day") << "29.02.2023" << QDate();
        QTest::newRow("month 13") << "01.13.2015" << QDate();
        QTest::newRow("not a date") << "вчера" << QDate();
        QTest::newRow("half typed") << "28.11." << QDate();
        QTest::newRow("blanks") << "   " << QDate();
    }
    void typedTextReadsAsDate() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QSignalSpy accepted(FEdit.get(), &TDateEdit::DateAccepted);
        TypeText(FEdit->Editor(), typed);
        // The text stays exactly as typed even when it reads as no date; only Date() tells the
        // difference.
        QCOMPARE(FEdit->Text(), typed);
        QCOMPARE(FEdit->Date(), date);
        // Typing is not accepting.
        QCOMPARE(accepted.count(), 0);
    }

    // The test requires only that an impossible day gets a text colour different from the
    // palette's normal one, and that SetText with a real date brings the normal colour back.
    void textThatIsNoDateIsShownInRed() {
        const QColor normal = FEdit->Editor()->palette().color(QPalette::Text);
        QTest::keyClicks(FEdit->Editor(), QStringLiteral("31.02.2015"));
        const QColor invalid = FEdit->Editor()->palette().color(QPalette::Text);
        QVERIFY(invalid != normal);
        FEdit->SetText(QStringLiteral("28.02.2015"));
        QCOMPARE(FEdit->Editor()->palette().color(QPalette::Text), normal);
    }

    // An invalid QDate empties the field instead of writing any text.
    void setDateWritesShortFormat() {
        FEdit->SetDate(QDate(2015, 11, 28));
        QCOMPARE(FEdit->Text(), QStringLiteral("28.11.2015"));
        FEdit->SetDate(QDate());
        QCOMPARE(FEdit->Text(), QString());
    }

    // When the field holds no readable date, the calendar opens on today; a month-13 text counts
    // as no date. When it holds a date, the calendar selects it and shows its month and year.
    void calendarOpensOnFieldDateOrToday_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("empty field") << QString() << QDate::currentDate();
        QTest::newRow("a date") << "05.03.2021" << QDate(2021, 3, 5);
        QTest::newRow("not a date") << "05.13.2021" << QDate::currentDate();
    }
    void calendarOpensOnFieldDateOrToday() {
        QFETCH(QString, text);
        QFETCH(QDate, shown);
        FEdit->SetText(text);
        QTest::mouseClick(FEdit->DropButton(), Qt::LeftButton);
        QVERIFY(FEdit->IsDroppedDown());
        QCOMPARE(FEdit->Calendar()->selectedDate(), shown);
        QCOMPARE(FEdit->Calendar()->monthShown(), shown.month());
        QCOMPARE(FEdit->Calendar()->yearShown(), shown.year());
    }

    // The Cancel caption shows that the standard buttons are translated, while OK keeps its
    // caption.
    void calendarShowsHeadingsAndDayNames() {
        FEdit->DropDown();
        QVERIFY(FEdit->Calendar()->isNavigationBarVisible());
        QVERIFY(FEdit->Calendar()->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader);
        QCOMPARE(PopupButton(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(PopupButton(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }

    // Key and modifiers travel through the table as int and are cast back to Qt::Key and
    // Qt::KeyboardModifiers.
    void keysOpenCalendar_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    }
    void keysOpenCalendar() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTest::keyClick(FEdit->Editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(FEdit->IsDroppedDown());
    }

    // How the calendar is closed decides whether the picked day reaches the field.
    void closingCalendar_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK button") << "ok" << true;
        QTest::newRow("Enter on a day") << "enter" << true;
        QTest::newRow("double click on a day") << "double" << true;
        QTest::newRow("Cancel button") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
    }
    void closingCalendar() {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        FEdit->SetText(QStringLiteral("10.01.2015"));
        QSignalSpy spy(FEdit.get(), &TDateEdit::DateAccepted);
        FEdit->DropDown();
        QCalendarWidget* calendar = FEdit->Calendar();
        // Three days on with the arrow keys, as the user moves in the month grid.
        QWidget* days = calendar->focusWidget();
        QVERIFY(days);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(days, Qt::Key_Right);
        // 10 + 3 = 13, so 13.01.2015 is selected before closing. The day grid keeps keyboard
        // focus, so Enter and Escape are sent to it as well.
        QCOMPARE(calendar->selectedDate(), QDate(2015, 1, 13));

        if (how == QLatin1String("ok"))
            QTest::mouseClick(PopupButton(QDialogButtonBox::Ok), Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(PopupButton(QDialogButtonBox::Cancel), Qt::LeftButton);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(days, Qt::Key_Return);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(days, Qt::Key_Escape);
        else
            DoubleClickCurrentDay(calendar);

        // Every way closes the popup. Only OK, Enter and double click emit DateAccepted once and
        // write 13.01.2015; Cancel and Escape leave 10.01.2015.
        QVERIFY(!FEdit->IsDroppedDown());
        QCOMPARE(spy.count(), accepted ? 1 : 0);
        QCOMPARE(FEdit->Text(), accepted ? QStringLiteral("13.01.2015") : QStringLiteral("10.01.2015"));
    }

    void middleButtonClears_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("on the text") << "edit";
        QTest::newRow("on the drop button") << "button";
    }
    void middleButtonClears() {
        QFETCH(QString, where);
        // The middle click must clear the field whether it lands on the text or on the drop
        // button.
        QWidget* target = where == QLatin1String("edit") ? static_cast<QWidget*>(FEdit->Editor()) : FEdit->DropButton();
        // A second top-level widget takes focus first, so the later hasFocus check proves that the
        // middle click moved focus back to the editor; the widget is destroyed at the end of the
        // scope.
        QLineEdit other;
        other.show();
        other.setFocus();
        FEdit->SetText(QStringLiteral("28.11.2015"));
        QSignalSpy cleared(FEdit.get(), &TDateEdit::MiddleCleared);
        QTest::mouseClick(target, Qt::MiddleButton);
        QCOMPARE(FEdit->Text(), QString());
        QCOMPARE(cleared.count(), 1);
        QVERIFY(FEdit->Editor()->hasFocus());
        QVERIFY(!FEdit->IsDroppedDown());
    }

    // A left click on the text neither clears it nor emits MiddleCleared.
    void leftButtonDoesNotClear() {
        FEdit->SetText(QStringLiteral("28.11.2015"));
        QSignalSpy cleared(FEdit.get(), &TDateEdit::MiddleCleared);
        QTest::mouseClick(FEdit->Editor(), Qt::LeftButton);
        QCOMPARE(FEdit->Text(), QStringLiteral("28.11.2015"));
        QCOMPARE(cleared.count(), 0);
    }
};

TOMELOG_REGISTER_TEST(TestDateEdit)
#include "TestDateEdit.moc"
