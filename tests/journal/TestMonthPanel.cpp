/*
 * Tests TMonthPanel, a date picker with two faces, by clicking and typing into it inside a real
 * dialog. One face is a calendar; the other has twelve checkable month buttons, a year label that
 * swaps for an in-place year edit, and previous and next year buttons. init builds a fresh dialog
 * and panel in the month style before each test, and cleanup destroys them and restores the
 * display style saved in initTestCase. Each check compares the panel's shown day, Julian value,
 * SQL text and display text with values computed through QDate. It also checks that Changed fires
 * once for each real pick and never when input is refused.
 */
#include "ScriptedDialogs.h"
#include "TestRegistry.h"
#include "journal/MonthPanel.h"
#include "journal/MonthSpeedButton.h"
#include "storage/TomeError.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

// The month panel driven by clicks and keys, offscreen, in the Russian locale of the test main. Expected dates
// are QDate's own Julian days, so the panel's conversions are checked against an independent count.
class TestMonthPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<QDialog> FWindow;
    // Owned by FWindow through Qt parenting, so it dies with the dialog; cleanup only clears the
    // pointer.
    TMonthPanel* FPanel = nullptr;
    QPushButton* FOkBtn = nullptr;
    // A second focus target in the dialog, used to take focus away from the open year edit.
    QLineEdit* FOther = nullptr;
    // The global display style as it was before the tests, restored after each test because
    // MakePanel changes it.
    int FStyle = TTomeDate::StyleFull;

    // Stored form of a day: the Julian day number of its midnight.
    static double Stored(const QDate& date) { return double(date.toJulianDay()) - 0.5; }
    // The day the panel holds, as a QDate, so tests can compare it with dates built by QDate.
    QDate Shown() const { return TTomeDate::ToQDate(FPanel->Date().GetDate()); }
    // The fractional part of a stored value, kept non-negative by floor: 2.75 gives 0.75 and -1.25
    // gives 0.75.
    static double TimeOfDay(double dateTime) { return dateTime - std::floor(dateTime); }

    // The panel sits in a dialog with a default button, as in the journal editor, beside another field.
    void MakePanel(int style) {
        // The style is set before the panel is built, because modeFollowsStyle shows that the
        // panel takes its mode from the style at construction.
        TTomeDate::SetDisplayStyle(style);
        // Replacing the pointer destroys any earlier dialog, such as the one init made, together
        // with its child panel.
        FWindow = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(FWindow.get());
        FPanel = new TMonthPanel(FWindow.get());
        FOther = new QLineEdit(FWindow.get());
        FOkBtn = new QPushButton(QStringLiteral("OK"), FWindow.get());
        // A default button lets typedYear and badYearIsRefused detect whether Return leaked past
        // the year edit and accepted the dialog.
        FOkBtn->setDefault(true);
        layout->addWidget(FPanel);
        layout->addWidget(FOther);
        layout->addWidget(FOkBtn);
        FWindow->show();
        // Key clicks and focus checks need the window exposed and active, even on the offscreen
        // platform.
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        FWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    }

    void OpenYearEdit() {
        // Clicking the year label must swap it for the edit and give the edit focus, which the
        // three checks below assert.
        QTest::mouseClick(FPanel->YearLabel(), Qt::LeftButton);
        QVERIFY(FPanel->YearEdit()->isVisible());
        QVERIFY(!FPanel->YearLabel()->isVisible());
        QVERIFY(FPanel->YearEdit()->hasFocus());
    }

    void TypeYear(const QString& text) {
        // Select all, then Backspace, empties the edit whatever year it was pre-filled with;
        // keyClicks then types one character at a time, as a user would.
        FPanel->YearEdit()->selectAll();
        QTest::keyClick(FPanel->YearEdit(), Qt::Key_Backspace);
        QTest::keyClicks(FPanel->YearEdit(), text);
    }

    // Exactly the month button of the held date is down.
    void VerifyPressedMonth(int month) {
        // Passing 0 asserts that no button is down, as for a panel without a date or after Reset.
        for (int m = 1; m <= 12; ++m)
            QVERIFY2(FPanel->MonthButton(m)->isChecked() == (m == month), qPrintable(QString::number(m)));
    }

    void VerifyYearShown(int year) {
        QCOMPARE(FPanel->YearLabel()->text(), QString::number(year));
        // Hidden flags, not visibility: the month face itself is hidden in mFull.
        QVERIFY(!FPanel->YearLabel()->isHidden());
        QVERIFY(FPanel->YearEdit()->isHidden());
    }

private slots:
    // Read once, before any test changes the style.
    void initTestCase() { FStyle = TTomeDate::DisplayStyle(); }
    // Every test starts in the month style with no date; tests that need the calendar build a new
    // panel.
    void init() { MakePanel(TTomeDate::StyleMonth); }
    // Clearing FPanel keeps a stale pointer from outliving the dialog that owned it.
    void cleanup() {
        FWindow.reset();
        FPanel = nullptr;
        TTomeDate::SetDisplayStyle(FStyle);
    }

    void monthButtons() {
        // Russian short month names, as shown under the Russian locale of the test main.
        const QStringList captions = {u"Янв"_s, u"Фев"_s, u"Мар"_s, u"Апр"_s, u"Май"_s, u"Июн"_s,
                                      u"Июл"_s, u"Авг"_s, u"Сен"_s, u"Окт"_s, u"Ноя"_s, u"Дек"_s};
        for (int m = 1; m <= 12; ++m) {
            TMonthSpeedButton* btn = FPanel->MonthButton(m);
            QVERIFY(btn);
            QCOMPARE(btn->Month(), m);
            QCOMPARE(btn->text(), captions.at(m - 1));
            // Each button has a fixed size of 50 by 30.
            QCOMPARE(btn->size(), QSize(50, 30));
            QVERIFY(btn->isCheckable());
            QVERIFY(btn->isVisible());
        }
        // Four rows of three in month order.
        for (int m = 1; m <= 12; ++m) {
            const QPoint pos = FPanel->MonthButton(m)->pos();
            const QPoint first = FPanel->MonthButton(1)->pos();
            // Integer division accepts a row step from 26 up to 34 pixels and a column step from
            // 47 up to 70. A 30-pixel row step gives offsets 0, 30, 60 and 90, which divide to
            // rows 0 to 3.
            QCOMPARE((pos.y() - first.y()) / 26, (m - 1) / 3);
            QCOMPARE((pos.x() - first.x()) / 47, (m - 1) % 3);
        }
        // Months outside 1 to 12 have an empty caption. SetMonth refuses them with ETomeError,
        // while month 5 gives the May caption.
        QCOMPARE(TMonthSpeedButton::Caption(0), QString());
        QCOMPARE(TMonthSpeedButton::Caption(13), QString());
        TMonthSpeedButton spare;
        QVERIFY_THROWS_EXCEPTION(ETomeError, spare.SetMonth(13));
        spare.SetMonth(5);
        QCOMPARE(spare.text(), QStringLiteral("Май"));
    }

    void startsWithoutDate() {
        const QDate today = QDate::currentDate();
        QVERIFY(!FPanel->HasDate());
        // With no date, the SQL text is the literal NULL and the display text is empty.
        QCOMPARE(FPanel->AsSQL(), QStringLiteral("NULL"));
        QCOMPARE(FPanel->AsText(), QString());
        // The panel still holds and shows today, and Julian reports it, although HasDate is false.
        QCOMPARE(Shown(), today);
        QCOMPARE(FPanel->Julian(), Stored(today));
        QCOMPARE(FPanel->Calendar()->selectedDate(), today);
        VerifyPressedMonth(0);
        VerifyYearShown(today.year());
    }

    void modeFollowsStyle_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("mode");
        QTest::newRow("full") << int(TTomeDate::StyleFull) << int(TMonthPanel::mFull);
        QTest::newRow("month") << int(TTomeDate::StyleMonth) << int(TMonthPanel::mMonth);
    }
    void modeFollowsStyle() {
        QFETCH(int, style);
        QFETCH(int, mode);
        MakePanel(style);
        // The mode comes from the display style at construction.
        QCOMPARE(int(FPanel->Mode()), mode);
        const bool full = mode == TMonthPanel::mFull;
        QCOMPARE(FPanel->Calendar()->isVisible(), full);
        QCOMPARE(FPanel->MonthButton(1)->isVisible(), !full);
        QCOMPARE(FPanel->YearLabel()->isVisible(), !full);
    }

    // SetMode swaps faces at runtime and changes the size hint to suit the face now shown.
    void setModeSwitchesFacesAndSize() {
        FPanel->SetMode(TMonthPanel::mFull);
        QVERIFY(FPanel->Calendar()->isVisible());
        QVERIFY(!FPanel->MonthButton(1)->isVisible());
        const QSize full = FPanel->sizeHint();
        // The whole calendar fits, so the editor can give both panels the calendar's width.
        QVERIFY(full.width() >= FPanel->Calendar()->sizeHint().width());
        QVERIFY(full.height() >= FPanel->Calendar()->sizeHint().height());
        // After the dialog re-lays out, the calendar must fill the panel's contents exactly.
        FWindow->adjustSize();
        QCoreApplication::processEvents();
        QCOMPARE(FPanel->Calendar()->geometry(), FPanel->contentsRect());

        FPanel->SetMode(TMonthPanel::mMonth);
        QVERIFY(!FPanel->Calendar()->isVisible());
        QVERIFY(FPanel->MonthButton(12)->isVisible());
        // The month face needs at least 162 by 160 and is never wider than the calendar face.
        QVERIFY(FPanel->sizeHint().width() >= 162 && FPanel->sizeHint().height() >= 160);
        QVERIFY(FPanel->sizeHint().width() <= full.width());
        // Every part of the month face lies inside the panel.
        for (QWidget* part :
             {static_cast<QWidget*>(FPanel->MonthButton(12)), static_cast<QWidget*>(FPanel->NextYearButton())}) {
            // mapTo turns the part's origin into panel coordinates, so the rectangle can be tested
            // against the panel's own rect.
            const QRect inPanel(part->mapTo(FPanel, QPoint(0, 0)), part->size());
            QVERIFY(FPanel->rect().contains(inPanel));
        }
    }

    void setJulianShowsDate_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << int(TTomeDate::StyleFull) << "28.11.2015";
        QTest::newRow("month") << int(TTomeDate::StyleMonth) << "Ноябрь 2015";
    }
    void setJulianShowsDate() {
        QFETCH(int, style);
        QFETCH(QString, text);
        MakePanel(style);
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        // 2457354.5 is Stored of 28 November 2015: QDate's Julian day 2457355, minus 0.5.
        FPanel->SetJulian(2457354.5);
        QCOMPARE(changed.count(), 1);
        QVERIFY(FPanel->HasDate());
        QCOMPARE(Shown(), QDate(2015, 11, 28));
        QCOMPARE(FPanel->Julian(), 2457354.5);
        QCOMPARE(FPanel->AsSQL(), QStringLiteral("2457354.5"));
        // The display text depends on the style: day, month and year in the full style, month name
        // and year in the month style.
        QCOMPARE(FPanel->AsText(), text);
        QCOMPARE(FPanel->Calendar()->selectedDate(), QDate(2015, 11, 28));
        VerifyPressedMonth(11);
        VerifyYearShown(2015);
    }

    void setJulianRefusesNoDate() {
        FPanel->SetJulian(2457354.5);
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        // A value as large as 1e12 has no date; the panel throws EConvertError, emits nothing and
        // keeps 28 November 2015.
        QVERIFY_THROWS_EXCEPTION(EConvertError, FPanel->SetJulian(1e12));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(Shown(), QDate(2015, 11, 28));
    }

    void monthClickSetsMonth_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("same day") << QDate(2015, 11, 28) << 1 << QDate(2015, 1, 28);
        QTest::newRow("same month") << QDate(2015, 6, 15) << 6 << QDate(2015, 6, 15);
        // When the target month is shorter, the day is clamped to its last day; 31 January goes to
        // 28 February, or to 29 February in a leap year.
        QTest::newRow("31 Jan to Feb") << QDate(2015, 1, 31) << 2 << QDate(2015, 2, 28);
        QTest::newRow("31 Jan to Feb, leap") << QDate(2016, 1, 31) << 2 << QDate(2016, 2, 29);
        QTest::newRow("30 Mar to Feb, leap") << QDate(2024, 3, 30) << 2 << QDate(2024, 2, 29);
        QTest::newRow("31 Mar to Apr") << QDate(2015, 3, 31) << 4 << QDate(2015, 4, 30);
        QTest::newRow("30 Apr to Dec") << QDate(2015, 4, 30) << 12 << QDate(2015, 12, 30);
        // Years before 1900 follow the same rule.
        QTest::newRow("before 1900") << QDate(1850, 8, 31) << 9 << QDate(1850, 9, 30);
    }
    // A month click keeps the year and the day, clamped to the length of the month; 31 March with
    // April clicked gives 30 April.
    void monthClickSetsMonth() {
        QFETCH(QDate, start);
        QFETCH(int, month);
        QFETCH(QDate, expected);
        FPanel->SetJulian(Stored(start));
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        QTest::mouseClick(FPanel->MonthButton(month), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Shown(), expected);
        // The SQL text must match what TTomeDate itself writes for the expected day.
        QCOMPARE(FPanel->AsSQL(), TTomeDate::DateToSQL(TTomeDate::FromQDate(expected)));
        QCOMPARE(FPanel->Julian(), Stored(expected));
        QCOMPARE(FPanel->Calendar()->selectedDate(), expected);
        VerifyPressedMonth(month);
        VerifyYearShown(expected.year());
    }

    // A fresh panel holds the moment of its creation; picking a month changes the day, not the time.
    void monthClickKeepsTimeOfDay() {
        const double before = FPanel->Date().GetDate();
        // February is chosen unless that is the current month, in which case March is, so the
        // click always moves to another month.
        const int month = Shown().month() == 2 ? 3 : 2;
        QTest::mouseClick(FPanel->MonthButton(month), Qt::LeftButton);
        QVERIFY(FPanel->HasDate());
        QCOMPARE(Shown().month(), month);
        // Only the day part moves; the fraction that holds the time of day is unchanged.
        QCOMPARE(TimeOfDay(FPanel->Date().GetDate()), TimeOfDay(before));
    }

    void yearButtons_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("next from December") << QDate(2015, 12, 1) << true << QDate(2016, 12, 1);
        QTest::newRow("previous from March") << QDate(2024, 3, 1) << false << QDate(2023, 3, 1);
        // A year step keeps the month and day, clamping 29 February to 28 February in a common
        // year: 2024 plus one gives 28 February 2025.
        QTest::newRow("next from 29 Feb") << QDate(2024, 2, 29) << true << QDate(2025, 2, 28);
        QTest::newRow("previous from 29 Feb") << QDate(2024, 2, 29) << false << QDate(2023, 2, 28);
    }
    void yearButtons() {
        QFETCH(QDate, start);
        QFETCH(bool, next);
        QFETCH(QDate, expected);
        FPanel->SetJulian(Stored(start));
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        QTest::mouseClick(next ? FPanel->NextYearButton() : FPanel->PrevYearButton(), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Shown(), expected);
        QCOMPARE(FPanel->Calendar()->selectedDate(), expected);
        VerifyPressedMonth(expected.month());
        VerifyYearShown(expected.year());
    }

    void yearButtonsStopAtTheEnds_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<bool>("next");
        // 9999 and 1 are the ends of the year range; a step past them is ignored, with no Changed
        // and no dialog.
        QTest::newRow("year 9999") << QDate(9999, 12, 31) << true;
        QTest::newRow("year 1") << QDate(1, 1, 1) << false;
    }
    void yearButtonsStopAtTheEnds() {
        QFETCH(QDate, start);
        QFETCH(bool, next);
        // Created before the click, so the check at the end can see whether any dialog was shown.
        TScriptedDialogs dialogs;
        FPanel->SetJulian(Stored(start));
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        QTest::mouseClick(next ? FPanel->NextYearButton() : FPanel->PrevYearButton(), Qt::LeftButton);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(Shown(), start);
        QVERIFY2(dialogs.ShownDialogs().isEmpty(), qPrintable(dialogs.Problems()));
    }

    void typedYear_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("plain") << QDate(2015, 11, 28) << "1999" << QDate(1999, 11, 28);
        // Spaces around the typed year are accepted, and year 1 is valid.
        QTest::newRow("blanks") << QDate(2015, 11, 28) << " 2020 " << QDate(2020, 11, 28);
        QTest::newRow("29 Feb to leap year") << QDate(2024, 2, 29) << "2020" << QDate(2020, 2, 29);
        QTest::newRow("29 Feb to common year") << QDate(2024, 2, 29) << "2023" << QDate(2023, 2, 28);
        QTest::newRow("first year") << QDate(2015, 5, 5) << "1" << QDate(1, 5, 5);
    }
    void typedYear() {
        QFETCH(QDate, start);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        FPanel->SetJulian(Stored(start));
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        OpenYearEdit();
        // Opening the edit fills it with the held year and does not count as a change.
        QCOMPARE(FPanel->YearEdit()->text(), QString::number(start.year()));
        QCOMPARE(changed.count(), 0);
        TypeYear(typed);
        // The spy is made after typing, so only the Return key is watched for reaching the default
        // button.
        QSignalSpy accepted(FWindow.get(), &QDialog::accepted);
        QTest::keyClick(FPanel->YearEdit(), Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Shown(), expected);
        VerifyYearShown(expected.year());
        VerifyPressedMonth(expected.month());
        // Enter belonged to the year edit, not to the dialog's default button.
        QCOMPARE(accepted.count(), 0);
        QVERIFY(FWindow->isVisible());
    }

    void badYearIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("mixed") << "20x5";
        QTest::newRow("fraction") << "2015.5";
        // Zero, negative years and 10000 fall outside the years 1 to 9999, just as non-digits,
        // fractions and an empty edit do.
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("five digits") << "10000";
    }
    void badYearIsRefused() {
        QFETCH(QString, typed);
        TScriptedDialogs dialogs;
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        const double before = FPanel->Date().GetDate();
        OpenYearEdit();
        TypeYear(typed);
        QSignalSpy accepted(FWindow.get(), &QDialog::accepted);
        QTest::keyClick(FPanel->YearEdit(), Qt::Key_Return);
        QCOMPARE(accepted.count(), 0);
        // A refusal shows exactly one message, with the Russian text for a wrong year value.
        QCOMPARE(dialogs.ShownDialogs().size(), 1);
        QCOMPARE(dialogs.ShownDialogs().first().Kind, QStringLiteral("message"));
        QCOMPARE(dialogs.ShownDialogs().first().Text, QStringLiteral("Неправильное значение года"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(FPanel->Date().GetDate(), before);
        // The refused Return did not set a date, so the panel still has none.
        QVERIFY(!FPanel->HasDate());
        // The edit stays open for a correction; Escape gives up without a change.
        QVERIFY(FPanel->YearEdit()->isVisible());
        QSignalSpy rejected(FWindow.get(), &QDialog::rejected);
        // Escape inside the edit must not reach the dialog, which would reject it.
        QTest::keyClick(FPanel->YearEdit(), Qt::Key_Escape);
        QCOMPARE(rejected.count(), 0);
        // Closing the edit shows the held year again, here the current year of the undated panel.
        VerifyYearShown(QDate::currentDate().year());
        QCOMPARE(changed.count(), 0);
        QVERIFY2(dialogs.Finished(), qPrintable(dialogs.Problems()));
    }

    void leavingYearEditChangesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("focus elsewhere") << false;
    }
    // Both Escape and a loss of focus discard the typed year: the label returns with 2015 and no
    // Changed is sent.
    void leavingYearEditChangesNothing() {
        QFETCH(bool, escape);
        FPanel->SetJulian(2457354.5);
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        OpenYearEdit();
        TypeYear(QStringLiteral("1999"));
        if (escape)
            QTest::keyClick(FPanel->YearEdit(), Qt::Key_Escape);
        else
            FOther->setFocus(Qt::TabFocusReason);
        QVERIFY(FWindow->isVisible());
        VerifyYearShown(2015);
        QCOMPARE(Shown(), QDate(2015, 11, 28));
        QCOMPARE(changed.count(), 0);
    }

    void calendarPick() {
        MakePanel(TTomeDate::StyleFull);
        FPanel->SetJulian(2457354.5);
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        // The calendar's day grid is its internal QTableView; arrow keys move its selection, and
        // the panel takes each move as a pick.
        auto* view = FPanel->Calendar()->findChild<QTableView*>();
        QVERIFY(view);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Shown(), QDate(2015, 11, 29));
        QCOMPARE(FPanel->AsSQL(), QStringLiteral("2457355.5"));
        QCOMPARE(FPanel->AsText(), QStringLiteral("29.11.2015"));
        // A pick from the calendar stores the day at zero time of day, unlike a month click, which
        // keeps the time.
        QCOMPARE(TimeOfDay(FPanel->Date().GetDate()), 0.0);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(Shown(), QDate(2015, 12, 6));
        // The hidden month face follows, for a later switch of the style.
        VerifyPressedMonth(12);
        QCOMPARE(FPanel->YearLabel()->text(), QStringLiteral("2015"));
    }

    void calendarPickSetsDate() {
        MakePanel(TTomeDate::StyleFull);
        QVERIFY(!FPanel->HasDate());
        auto* view = FPanel->Calendar()->findChild<QTableView*>();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Left);
        QVERIFY(FPanel->HasDate());
        // On a panel with no date, moving the calendar one day left picks yesterday and sets a
        // date.
        QCOMPARE(Shown(), QDate::currentDate().addDays(-1));
    }

    void clearKeepsValue() {
        FPanel->SetJulian(2457354.5);
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        // Clear drops the date but keeps the value: Julian still reports 28 November 2015 and
        // November stays pressed.
        FPanel->Clear();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!FPanel->HasDate());
        QCOMPARE(FPanel->AsSQL(), QStringLiteral("NULL"));
        QCOMPARE(FPanel->AsText(), QString());
        QCOMPARE(FPanel->Julian(), 2457354.5);
        VerifyPressedMonth(11);
        // A second Clear, with nothing left to clear, emits no Changed.
        FPanel->Clear();
        QCOMPARE(changed.count(), 1);
        // Any pick sets a date again.
        QTest::mouseClick(FPanel->NextYearButton(), Qt::LeftButton);
        QCOMPARE(changed.count(), 2);
        // The SQL text is the stored value with one decimal place, here for 28 November 2016 after
        // the year step.
        QCOMPARE(FPanel->AsSQL(), QString::number(Stored(QDate(2016, 11, 28)), 'f', 1));
    }

    void resetReleasesMonths() {
        FPanel->SetJulian(2457354.5);
        OpenYearEdit();
        QSignalSpy changed(FPanel, &TMonthPanel::Changed);
        // Reset closes the year edit and releases every month button without emitting Changed, and
        // the held date stays.
        FPanel->Reset();
        QCOMPARE(changed.count(), 0);
        VerifyPressedMonth(0);
        VerifyYearShown(2015);
        QVERIFY(FPanel->HasDate());
        QCOMPARE(Shown(), QDate(2015, 11, 28));
        // The group is exclusive again afterwards.
        QTest::mouseClick(FPanel->MonthButton(3), Qt::LeftButton);
        QTest::mouseClick(FPanel->MonthButton(4), Qt::LeftButton);
        VerifyPressedMonth(4);
        QTest::mouseClick(FPanel->MonthButton(4), Qt::LeftButton);
        VerifyPressedMonth(4);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(Shown(), QDate(2015, 4, 28));
    }
};

TOMELOG_REGISTER_TEST(TestMonthPanel)
#include "TestMonthPanel.moc"
