/*
 * Tests the journal filter panel against a small journal database. Each test starts from a fresh
 * fixture holding six journal rows and a query builder over the journal's base SQL. A dataset is
 * opened on that builder, and a filter panel is bound to it. The panel's Requery signal goes to
 * Reopen, which counts the call and reopens the dataset with the builder's current SQL. Tests
 * change controls, either directly or by simulated keys and clicks. They then compare three
 * things: the builder's SQL against one built from the expected condition texts, the count of
 * requeries, and the ROWIDs the dataset returns. The data-driven cases share their input columns
 * through AddInputColumns and set the panel from them through SetControls.
 */
#include "TestRegistry.h"
#include "TypeText.h"
#include "WindowFixture.h"
#include "journal/JournalFilter.h"
#include "journal/JournalQuery.h"
#include "output/DateEdit.h"
#include "storage/DBOperations.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

// The journal filter panel on a small journal, driven with keys and clicks. Each case checks the conditions the
// query builder receives (against a builder given the expected texts) and the journal rows that pass in SQLite.
//
// ReadList rows (ROWID: book, author, rating, started, ended):
//   1: Война и мир, Толстой Лев Николаевич, 5, 10.01.2015, 20.02.2015
//   2: Анна Каренина, Толстой Лев Николаевич, none, no start, 01.03.2015
//   3: Третий полицейский, O"Brien Flann, 3, 01.03.2015, not ended
//   4: Евгений Онегин, Пушкин Александр, 1, 01.03.2015, 01.03.2015
//   5: Книга без автора, no author, 3, no start, not ended
//   6: Война и мир, Толстой Лев Николаевич, 5, 25.02.2015, 05.03.2015
class TestJournalFilter : public QObject {
    Q_OBJECT

    // Julian days of midnight: 10.01.2015, 01.03.2015, 02.03.2015.
    const QString Jan10 = QStringLiteral("2457032.5");
    // These strings are pasted into expected conditions and compared as text, so they must match
    // the digits the filter writes exactly.
    const QString Mar1 = QStringLiteral("2457082.5");
    const QString Mar2 = QStringLiteral("2457083.5");

    // Saved in initTestCase and put back in cleanupTestCase.
    QFont FOldFont;
    // Owns the database connection and records shown dialogs; made anew in init and destroyed last
    // in cleanup.
    std::unique_ptr<TWindowFixture> FFixture;
    // Handed to the filter's constructor, which is why cleanup destroys the filter before this
    // builder.
    std::unique_ptr<TSQLGen> FBuilder;
    // Shows the journal; Reopen replaces its SQL with the builder's on every Requery.
    std::unique_ptr<TDataSet> FList;
    std::unique_ptr<TJournalFilter> FFilter;
    // Counts Requery signals; tests zero it after their setup steps so that only the step under
    // test is counted.
    int FRequeries = 0;

    // The literal AuthorID and BookID values rely on the new rows getting ids 1, 2, 3… in
    // insertion order, which the row list in the class comment also assumes.
    void FillJournal() {
        TConnection& db = FFixture->Db().DB();
        // The SQL string uses single quotes, so the double quote in O"Brien needs no escaping
        // here; only Толстой has a patronymic.
        db.ExecuteDirect(QStringLiteral("INSERT INTO Authors (LName, FName, PName) VALUES ('Толстой', 'Лев', "
                                        "'Николаевич'), ('O\"Brien', 'Flann', NULL), ('Пушкин', 'Александр', NULL)"));
        db.ExecuteDirect(QStringLiteral("INSERT INTO Books (Title, AuthorID, Rating) VALUES ('Война и мир', 1, '5'), "
                                        "('Анна Каренина', 1, NULL), ('Третий полицейский', 2, '3'), "
                                        "('Евгений Онегин', 3, '1'), ('Книга без автора', NULL, '3')"));
        // Dates are stored as julianday values, and NULL stands for no start or not ended; the
        // last row is a second reading of book 1.
        db.ExecuteDirect(
            QStringLiteral("INSERT INTO ReadList (BookID, StartDate, EndDate) VALUES "
                           "(1, julianday('2015-01-10'), julianday('2015-02-20')), (2, NULL, julianday('2015-03-01')), "
                           "(3, julianday('2015-03-01'), NULL), (4, julianday('2015-03-01'), julianday('2015-03-01')), "
                           "(5, NULL, NULL), (1, julianday('2015-02-25'), julianday('2015-03-05'))"));
        // Committed so the data is in place before init opens the dataset on the same connection.
        db.Commit();
    }

    // What the window does on Requery.
    void Reopen() {
        // The counter goes up before the dataset is touched, so a query that fails in Open is
        // still counted.
        ++FRequeries;
        // The dataset is closed before its SQL is replaced, so the new text is the one Open runs.
        FList->Close();
        FList->SetSQL(FBuilder->GetSQL());
        FList->Open();
    }

    // Walks the open dataset from First to Eof and collects ROWID in the order the query delivers
    // them.
    QList<int> RowsInOrder() {
        QList<int> rows;
        for (FList->First(); !FList->Eof(); FList->Next())
            rows << FList->FieldByName(QStringLiteral("ROWID")).AsInteger();
        return rows;
    }

    // Sorted so expectations do not depend on journal order; for example, a result of 6, 1
    // compares as 1, 6.
    QList<int> Rows() {
        QList<int> rows = RowsInOrder();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Builds the expected SQL by adding the given texts to a fresh builder over the same base SQL.
    // Comparisons therefore check both the exact wording and the order of the conditions; an empty
    // list gives the unfiltered SQL.
    static QString Expected(const QStringList& conditions) {
        TSQLGen builder(JournalBaseSQL());
        for (const QString& condition : conditions)
            builder.AddCondition(condition);
        return builder.GetSQL();
    }

    // Finds a rating button by its object name rt<k>; k runs from 0 to 5, and 0 is the button for
    // rows without a rating.
    QToolButton* Rating(int k) const {
        return FFilter->findChild<QToolButton*>(QStringLiteral("rt") + QString::number(k));
    }

    // Shared by conditionTexts and rowsThatPass so that both read their inputs through
    // SetControls.
    static void AddInputColumns() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("title");
        // The digits may come in any order, since SetControls only tests whether each one is
        // present: "031" and "013" press the same buttons.
        QTest::addColumn<QString>("ratings"); // the digits k of the pressed buttons rt<k>
        QTest::addColumn<bool>("on");
    }

    // Sets every control directly, without key events, and then calls ApplyFilter once, so the
    // builder reflects all inputs together.
    void SetControls() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, author);
        QFETCH(QString, title);
        QFETCH(QString, ratings);
        QFETCH(bool, on);
        FFilter->DateMin->SetText(from);
        FFilter->DateMax->SetText(to);
        FFilter->AuthorCmb->setEditText(author);
        FFilter->TitleEd->setText(title);
        // Every one of the six buttons is set, so a button left checked by a setter above cannot
        // leak into the case; for "031", rt0, rt1 and rt3 end up checked.
        for (int k = 0; k <= 5; ++k)
            Rating(k)->setChecked(ratings.contains(QString::number(k)));
        // The switch is set last, just before the explicit ApplyFilter.
        FFilter->ToggleFilterBtn->setChecked(on);
        FFilter->ApplyFilter();
    }

    // Accepts a date edit's drop-down by clicking Ok on the first button box found among the
    // edit's children.
    void ClickOk(TDateEdit* edit) {
        auto* buttons = edit->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

private slots:
    // The font change applies to every test in the class; the height and position checks below
    // depend on it.
    void initTestCase() {
        // The windows are laid out for a 13 px font.
        FOldFont = QApplication::font();
        QFont font = FOldFont;
        font.setPixelSize(13);
        QApplication::setFont(font);
    }
    void cleanupTestCase() { QApplication::setFont(FOldFont); }

    // Order matters here. The data goes in before the dataset opens, and the builder exists before
    // the filter that uses it. Requery is connected before SetAuthorNames, so anything that method
    // triggers also runs through Reopen. The counter is zeroed at the end.
    void init() {
        FFixture = std::make_unique<TWindowFixture>();
        FillJournal();
        FBuilder = std::make_unique<TSQLGen>(JournalBaseSQL());
        FList = std::make_unique<TDataSet>(FFixture->Db().DB());
        FList->SetSQL(FBuilder->GetSQL());
        FList->Open();
        FFilter = std::make_unique<TJournalFilter>(*FBuilder, nullptr);
        connect(FFilter.get(), &TJournalFilter::Requery, this, &TestJournalFilter::Reopen);
        // The author list comes from the database just filled; the typing tests complete against
        // it.
        FFilter->SetAuthorNames(DBOperations::GetAuthorNames());
        // A width of 760 is what the layout checks in controlsSitOnTwoRows expect.
        FFilter->resize(760, FFilter->height());
        FFilter->show();
        // The panel is shown and activated because the key, mouse and focus tests need an exposed,
        // active window.
        QVERIFY(QTest::qWaitForWindowExposed(FFilter.get()));
        FFilter->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FFilter.get()));
        FRequeries = 0;
    }
    // The filter goes first, since it was given the builder, and the dataset goes before the
    // fixture whose connection it uses.
    void cleanup() {
        FFilter.reset();
        FList.reset();
        FBuilder.reset();
        // Any dialog shown during a test fails it. value(0) yields an empty entry when no dialog
        // was shown, so the message can always be built.
        QVERIFY2(FFixture->Dialogs().ShownDialogs().isEmpty(),
                 qPrintable(FFixture->Dialogs().ShownDialogs().value(0).Text));
        FFixture->Finish();
        FFixture.reset();
    }

    // With empty controls and the switch on, ApplyFilter adds no condition and all six rows pass.
    void startsEmptyAndSwitchedOn() {
        QCOMPARE(FFilter->objectName(), QStringLiteral("FilterPl"));
        // 60 px is the panel height at the 13 px font set in initTestCase.
        QCOMPARE(FFilter->height(), 60);
        QCOMPARE(FFilter->frameShadow(), QFrame::Sunken);
        QVERIFY(FFilter->DateMin->Text().isEmpty() && FFilter->DateMax->Text().isEmpty());
        QVERIFY(FFilter->AuthorCmb->currentText().isEmpty() && FFilter->TitleEd->text().isEmpty());
        QVERIFY(FFilter->AuthorCmb->isEditable());
        QCOMPARE(FFilter->AuthorCmb->toolTip(), QStringLiteral("Без учёта регистра; ё и е не различаются"));
        for (int k = 0; k <= 5; ++k) {
            QVERIFY2(Rating(k)->isCheckable() && !Rating(k)->isChecked(), qPrintable(Rating(k)->objectName()));
            // rt0 has no caption; rt1 to rt5 are captioned with their digit.
            QCOMPARE(Rating(k)->text(), k == 0 ? QString() : QString::number(k));
        }
        QVERIFY(FFilter->ToggleFilterBtn->isCheckable() && FFilter->ToggleFilterBtn->isChecked());
        QCOMPARE(FFilter->ToggleFilterBtn->text(), QStringLiteral("Фильтр включен"));
        QCOMPARE(FFilter->HideBtn->text(), QStringLiteral("^"));
        FFilter->ApplyFilter();
        QCOMPARE(FBuilder->GetSQL(), Expected({}));
        QCOMPARE(Rows(), QList<int>({1, 2, 3, 4, 5, 6}));
    }

    // Dates on the first row, the rest on the second, labels before their controls, nothing cut off.
    void controlsSitOnTwoRows() {
        // Collects every label caption, in any order, to check that each expected caption exists.
        QStringList captions;
        for (const QLabel* label : FFilter->findChildren<QLabel*>())
            captions << label->text();
        for (const char* caption : {"Дата:", "...", "Автор:", "Книга:", "Рейтинг:"})
            QVERIFY2(captions.contains(QString::fromUtf8(caption)), caption);

        // contentsRect leaves out the sunken frame, so a control touching the frame counts as cut
        // off.
        const QRect inside = FFilter->contentsRect();
        // With the 60 px height this is 30: first-row controls must end above it, second-row
        // controls must start below it.
        const int middle = FFilter->height() / 2;
        // Maps each widget's origin into panel coordinates, so nested controls are compared in one
        // coordinate system.
        auto rect = [this](const QWidget* w) { return QRect(w->mapTo(FFilter.get(), QPoint(0, 0)), w->size()); };
        // The casts give the initializer list a single element type.
        for (const QWidget* top : {static_cast<QWidget*>(FFilter->DateMin), static_cast<QWidget*>(FFilter->DateMax),
                                   static_cast<QWidget*>(FFilter->ToggleFilterBtn)}) {
            QVERIFY2(inside.contains(rect(top)) && rect(top).bottom() < middle, qPrintable(top->objectName()));
        }
        QList<QWidget*> second{FFilter->AuthorCmb, FFilter->TitleEd};
        for (int k = 0; k <= 5; ++k)
            second << Rating(k);
        for (const QWidget* bottom : second)
            QVERIFY2(inside.contains(rect(bottom)) && rect(bottom).top() > middle, qPrintable(bottom->objectName()));
        // The ratings run left to right, and the date fields start where the author box starts.
        for (int k = 1; k <= 5; ++k)
            QVERIFY(rect(Rating(k)).left() > rect(Rating(k - 1)).right());
        // The first date field must start at the same x as the author box.
        QCOMPARE(rect(FFilter->DateMin).left(), rect(FFilter->AuthorCmb).left());
        // The switch button reaches further right than the title field.
        QVERIFY(rect(FFilter->ToggleFilterBtn).right() > rect(FFilter->TitleEd).right());
    }

    // Each case gives the condition texts the builder must receive, in order, after SetControls.
    void conditionTexts_data() {
        AddInputColumns();
        QTest::addColumn<QStringList>("conditions");
        // A row with no start date is judged by its end date, and other rows by their start. The
        // spacing, including the double space before the second bracket, must match the filter's
        // text exactly.
        const QString from =
            u"( (EndDate >= "_s + Jan10 + u" AND StartDate IS NULL) OR  (StartDate >="_s + Jan10 + u"))"_s;
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "" << true << QStringList();
        QTest::newRow("date from") << "10.01.2015"
                                   << ""
                                   << ""
                                   << ""
                                   << "" << true << QStringList{from};
        QTest::newRow("date to") << ""
                                 << "01.03.2015"
                                 << ""
                                 << ""
                                 << "" << true << QStringList{u" EndDate <= "_s + Mar1 + u" "_s};
        // A day and month typed without a leading zero give the same condition as 10.01.2015.
        QTest::newRow("date typed short") << "10.1.2015"
                                          << ""
                                          << ""
                                          << ""
                                          << "" << true << QStringList{from};
        // The 31st of February and a 13th month are not dates, so neither bound adds a condition.
        QTest::newRow("date that is no date") << "31.02.2015"
                                              << "31.13.2015"
                                              << ""
                                              << ""
                                              << "" << true << QStringList();
        QTest::newRow("author") << ""
                                << ""
                                << "Толстой"
                                << ""
                                << "" << true << QStringList{u"Name LIKE \"%Толстой%\""_s};
        // "(все)" means no author condition at all.
        QTest::newRow("all authors") << ""
                                     << ""
                                     << "(все)"
                                     << ""
                                     << "" << true << QStringList();
        // The quote is doubled inside the double-quoted pattern: O"Brien becomes "%O""Brien%".
        QTest::newRow("author with a quote") << ""
                                             << ""
                                             << "O\"Brien"
                                             << ""
                                             << "" << true << QStringList{u"Name LIKE \"%O\"\"Brien%\""_s};
        // Both quotes of "Мы" are doubled, and the pattern is wrapped in % on both sides.
        QTest::newRow("title with quotes") << ""
                                           << ""
                                           << ""
                                           << "\"Мы\""
                                           << "" << true << QStringList{u"Title LIKE \"%\"\"Мы\"\"%\""_s};
        // The chosen ratings are listed in ascending order inside one bracket.
        QTest::newRow("ratings 1 and 3") << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "13" << true << QStringList{u"(rating in (1,3))"_s};
        // Button 0 adds "OR rating IS NULL" after the list, whatever its place in the digit
        // string.
        QTest::newRow("ratings 1, 3 and none")
            << ""
            << ""
            << ""
            << ""
            << "031" << true << QStringList{u"(rating in (1,3) OR rating IS NULL)"_s};
        // With only button 0 checked, there is no in-list, just the NULL test.
        QTest::newRow("no rating only") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "0" << true << QStringList{u"(rating IS NULL)"_s};
        // Pressed in the order 5 to 1, the ratings still come out ascending.
        QTest::newRow("all five") << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "54321" << true << QStringList{u"(rating in (1,2,3,4,5))"_s};
        // The conditions always come in this order: from, to, author, title, rating.
        QTest::newRow("everything, in order")
            << "10.01.2015"
            << "01.03.2015"
            << "Толстой"
            << "мир"
            << "05" << true
            << QStringList{from, u" EndDate <= "_s + Mar1 + u" "_s, u"Name LIKE \"%Толстой%\""_s,
                           u"Title LIKE \"%мир%\""_s, u"(rating in (5) OR rating IS NULL)"_s};
        // With the switch off, nothing is added, however full the controls are.
        QTest::newRow("switched off") << "10.01.2015"
                                      << "01.03.2015"
                                      << "Толстой"
                                      << "мир"
                                      << "05" << false << QStringList();
    }
    // Compares the builder's whole SQL, so a missing, extra or reordered condition fails the case.
    void conditionTexts() {
        QFETCH(QStringList, conditions);
        SetControls();
        QCOMPARE(FBuilder->GetSQL(), Expected(conditions));
    }

    // Each case gives the sorted ROWIDs that SQLite returns once the controls are set.
    void rowsThatPass_data() {
        AddInputColumns();
        QTest::addColumn<QList<int>>("rows");
        const QList<int> all{1, 2, 3, 4, 5, 6};
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "" << true << all;
        // With the switch off, every row passes despite the filled controls.
        QTest::newRow("switched off") << "01.03.2015"
                                      << "01.03.2015"
                                      << "Пушкин"
                                      << "мир"
                                      << "2" << false << all;
        QTest::newRow("all authors") << ""
                                     << ""
                                     << "(все)"
                                     << ""
                                     << "" << true << all;
        QTest::newRow("author part") << ""
                                     << ""
                                     << "Толстой"
                                     << ""
                                     << "" << true << QList<int>{1, 2, 6};
        QTest::newRow("author with a quote") << ""
                                             << ""
                                             << "O\"Brien"
                                             << ""
                                             << "" << true << QList<int>{3};
        // Case folding of Latin letters: o"BRIEN still finds O"Brien in row 3.
        QTest::newRow("Latin letters fold") << ""
                                            << ""
                                            << "o\"BRIEN"
                                            << ""
                                            << "" << true << QList<int>{3};
        // Case folding of Cyrillic letters: lower-case толстой finds rows 1, 2 and 6.
        QTest::newRow("Cyrillic letters fold") << ""
                                               << ""
                                               << "толстой"
                                               << ""
                                               << "" << true << QList<int>{1, 2, 6};
        // A typed % is not escaped, so the pattern becomes %Лев%Ник% and matches "Толстой Лев
        // Николаевич".
        QTest::newRow("percent is a wildcard") << ""
                                               << ""
                                               << "Лев%Ник"
                                               << ""
                                               << "" << true << QList<int>{1, 2, 6};
        QTest::newRow("title part") << ""
                                    << ""
                                    << ""
                                    << "мир"
                                    << "" << true << QList<int>{1, 6};
        QTest::newRow("title in capitals") << ""
                                           << ""
                                           << ""
                                           << "МИР"
                                           << "" << true << QList<int>{1, 6};
        // Ё in the typed text matches е in the title, and capitals fold too, so row 4 (Евгений
        // Онегин) passes.
        QTest::newRow("title with ё for е") << ""
                                            << ""
                                            << ""
                                            << "ЁВГЕНИЙ"
                                            << "" << true << QList<int>{4};
        // The condition is EndDate <= 01.03. Rows 1 (20.02), 2 (01.03) and 4 (01.03) pass. Row 6
        // (05.03) fails, and rows 3 and 5 have a NULL end, so they drop out.
        QTest::newRow("only to: no end date drops out") << ""
                                                        << "01.03.2015"
                                                        << ""
                                                        << ""
                                                        << "" << true << QList<int>{1, 2, 4};
        // Rows 3 and 4 start on 01.03. Row 2 has no start, and its end of 01.03 meets the bound.
        // Row 5 has neither date, and rows 1 and 6 start earlier, so they fail.
        QTest::newRow("only from: no start date counts its end") << "01.03.2015"
                                                                 << ""
                                                                 << ""
                                                                 << ""
                                                                 << "" << true << QList<int>{2, 3, 4};
        // Row 2 ends on 01.03, before the bound. Row 6 ends later, but it has a start date (25.02)
        // and is judged by that, so no row passes.
        QTest::newRow("from after an end without start") << "02.03.2015"
                                                         << ""
                                                         << ""
                                                         << ""
                                                         << "" << true << QList<int>{};
        // This is the intersection of {2, 3, 4} from the lower bound and {1, 2, 4} from the upper.
        QTest::newRow("same day both") << "01.03.2015"
                                       << "01.03.2015"
                                       << ""
                                       << ""
                                       << "" << true << QList<int>{2, 4};
        // Ratings 1 and 3 belong to rows 4, 3 and 5.
        QTest::newRow("ratings 1 and 3") << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "13" << true << QList<int>{3, 4, 5};
        // Adding the NULL test brings in row 2, the only unrated book.
        QTest::newRow("ratings 1, 3 and none") << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "013" << true << QList<int>{2, 3, 4, 5};
        QTest::newRow("no rating only") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "0" << true << QList<int>{2};
        QTest::newRow("rating nobody gave") << ""
                                            << ""
                                            << ""
                                            << ""
                                            << "2" << true << QList<int>{};
        // Of the three Толстой rows, only row 2 has no rating.
        QTest::newRow("author and no rating") << ""
                                              << ""
                                              << "Толстой"
                                              << ""
                                              << "0" << true << QList<int>{2};
        // Rows 1 and 6 are "Война и мир", but only row 1 ends by 01.03.
        QTest::newRow("title and date to") << ""
                                           << "01.03.2015"
                                           << ""
                                           << "мир"
                                           << "" << true << QList<int>{1};
    }
    // First checks that the final Requery reached the dataset, then the rows SQLite returns.
    void rowsThatPass() {
        QFETCH(QList<int>, rows);
        SetControls();
        QCOMPARE(FList->SQL(), FBuilder->GetSQL());
        QCOMPARE(Rows(), rows);
        // The same conditions tested on the rows read without them give the same rows in the same order.
        QVERIFY(FBuilder->FiltersInMemory());
        // Taken before Close, because the comparison is on order, not on the sorted list.
        const QList<int> bySQL = RowsInOrder();
        FList->Close();
        FList->SetSQL(FBuilder->GetMemoryReadSQL());
        FList->SetRowFilter(FBuilder->RowTests());
        FList->Open();
        QCOMPARE(RowsInOrder(), bySQL);
    }

    // Inline completion changes the box's text a second time within a key; the journal still reads once a key.
    void typingAuthorFiltersOncePerKey() {
        TypeText(FFilter->AuthorCmb, QStringLiteral("Тол"));
        QCOMPARE(FFilter->AuthorCmb->currentText(), QStringLiteral("Толстой Лев Николаевич"));
        // Three keys give three requeries, not six, although completion sets the text again after
        // each key.
        QCOMPARE(FRequeries, 3);
    }

    // Each key in the title field applies the filter, so "мир" ends with three requeries and only
    // the title condition.
    void typingTitleAppliesEveryChange() {
        TypeText(FFilter->TitleEd, QStringLiteral("мир"));
        QCOMPARE(FRequeries, 3);
        QCOMPARE(FBuilder->GetSQL(), Expected({u"Title LIKE \"%мир%\""_s}));
        QCOMPARE(Rows(), QList<int>({1, 6}));
    }

    // The author box completes what is typed from its list, and filters on the text it then shows.
    void typingAuthor_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("completed") << "Пуш"
                                   << "Пушкин Александр" << QList<int>{4};
        QTest::newRow("completed past a quote") << "O\"B"
                                                << "O\"Brien Flann" << QList<int>{3};
        QTest::newRow("nothing to complete") << "Лев"
                                             << "Лев" << QList<int>{1, 2, 6};
        // The lone quote is not completed, and the pattern %"% matches only O"Brien in row 3.
        QTest::newRow("a quote alone") << "\""
                                       << "\"" << QList<int>{3};
    }
    // The box gets the focus first, as it would when a user clicks into it before typing.
    void typingAuthor() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QList<int>, rows);
        FFilter->AuthorCmb->setFocus();
        TypeText(FFilter->AuthorCmb, typed);
        QCOMPARE(FFilter->AuthorCmb->currentText(), shown);
        // The rows follow the shown, completed text: Пуш finds only row 4.
        QCOMPARE(Rows(), rows);
    }

    // Each click flips one button; the condition follows the buttons pressed after the clicks.
    void ratingClicks_data() {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("condition");
        QTest::newRow("1, 3") << "13"
                              << "(rating in (1,3))";
        QTest::newRow("3, 1") << "31"
                              << "(rating in (1,3))";
        QTest::newRow("1, 3, none") << "130"
                                    << "(rating in (1,3) OR rating IS NULL)";
        // 1 on, 3 on, none on, then 1 off, which leaves 3 and the NULL test.
        QTest::newRow("1, 3, none, 1 off") << "1301"
                                           << "(rating in (3) OR rating IS NULL)";
        QTest::newRow("none on and off") << "00"
                                         << "";
        // 5 on and off again, then 4 on.
        QTest::newRow("5 twice, 4") << "554"
                                    << "(rating in (4))";
    }
    void ratingClicks() {
        QFETCH(QString, clicks);
        QFETCH(QString, condition);
        for (const QChar k : clicks)
            QTest::mouseClick(Rating(k.digitValue()), Qt::LeftButton);
        // Every click, including one that unchecks, gives exactly one requery.
        QCOMPARE(FRequeries, clicks.size());
        // An empty condition string maps to no condition rather than to an empty one.
        QCOMPARE(FBuilder->GetSQL(), Expected(condition.isEmpty() ? QStringList() : QStringList{condition}));
    }

    // Rows 1 and 6 carry мир in the title and rating 5.
    void switchingOffAndOnAgain() {
        TypeText(FFilter->TitleEd, QStringLiteral("мир"));
        QTest::mouseClick(Rating(5), Qt::LeftButton);
        const QString filtered = FBuilder->GetSQL();
        QCOMPARE(Rows(), QList<int>({1, 6}));

        FRequeries = 0;
        QTest::mouseClick(FFilter->ToggleFilterBtn, Qt::LeftButton);
        QVERIFY(!FFilter->ToggleFilterBtn->isChecked());
        // Switching off reads the journal once, with no conditions at all.
        QCOMPARE(FRequeries, 1);
        QCOMPARE(FBuilder->GetSQL(), Expected({}));
        QCOMPARE(Rows(), QList<int>({1, 2, 3, 4, 5, 6}));
        // Changing a control while switched off still builds nothing.
        QTest::mouseClick(Rating(1), Qt::LeftButton);
        QCOMPARE(FBuilder->GetSQL(), Expected({}));

        // On again, the rating clicked while switched off now counts, giving in (1,5).
        QTest::mouseClick(FFilter->ToggleFilterBtn, Qt::LeftButton);
        QVERIFY(FFilter->ToggleFilterBtn->isChecked());
        QCOMPARE(FBuilder->GetSQL(), Expected({u"Title LIKE \"%мир%\""_s, u"(rating in (1,5))"_s}));
        QVERIFY(FBuilder->GetSQL() != filtered);
        // No мир book is rated 1, so the rows are unchanged even though the SQL differs.
        QCOMPARE(Rows(), QList<int>({1, 6}));
    }

    void dateAcceptedInCalendar_data() {
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("condition");
        QTest::newRow("DateMin") << false
                                 << u"( (EndDate >= "_s + Mar1 + u" AND StartDate IS NULL) OR  (StartDate >="_s + Mar1 +
                                        u"))"_s;
        QTest::newRow("DateMax") << true << u" EndDate <= "_s + Mar1 + u" "_s;
    }
    // Picks 01.03.2015 in the drop-down calendar and checks that the filter waits for Ok.
    void dateAcceptedInCalendar() {
        QFETCH(bool, upper);
        QFETCH(QString, condition);
        TDateEdit* edit = upper ? FFilter->DateMax : FFilter->DateMin;
        QTest::mouseClick(edit->DropButton(), Qt::LeftButton);
        QVERIFY(edit->IsDroppedDown());
        edit->Calendar()->setSelectedDate(QDate(2015, 3, 1));
        // Selecting a day in the calendar alone does not requery.
        QCOMPARE(FRequeries, 0);
        ClickOk(edit);
        // Ok writes the date as dd.MM.yyyy and applies the filter exactly once.
        QCOMPARE(edit->Text(), QStringLiteral("01.03.2015"));
        QCOMPARE(FRequeries, 1);
        QCOMPARE(FBuilder->GetSQL(), Expected({condition}));
    }

    // Escape is sent to the calendar's focused child and closes the drop-down without taking the
    // selected day.
    void calendarCancelLeavesFilter() {
        QTest::mouseClick(FFilter->DateMin->DropButton(), Qt::LeftButton);
        FFilter->DateMin->Calendar()->setSelectedDate(QDate(2015, 3, 1));
        QTest::keyClick(FFilter->DateMin->Calendar()->focusWidget(), Qt::Key_Escape);
        QVERIFY(!FFilter->DateMin->IsDroppedDown());
        QCOMPARE(FFilter->DateMin->Text(), QString());
        QCOMPARE(FRequeries, 0);
    }

    // Typing a date and pressing Return neither requeries nor changes the builder. The next change
    // picks it up: the bound of 01.03 plus rating 1 leave only row 4.
    void typedDateWaitsForTheNextChange() {
        QTest::keyClicks(FFilter->DateMax->Editor(), QStringLiteral("01.03.2015"));
        QTest::keyClick(FFilter->DateMax->Editor(), Qt::Key_Return);
        QCOMPARE(FRequeries, 0);
        QCOMPARE(FBuilder->GetSQL(), Expected({}));
        QTest::mouseClick(Rating(1), Qt::LeftButton);
        QCOMPARE(FBuilder->GetSQL(), Expected({u" EndDate <= "_s + Mar1 + u" "_s, u"(rating in (1))"_s}));
        QCOMPARE(Rows(), QList<int>({4}));
    }

    // The middle button empties one control and applies the filter once; the other conditions stay.
    void middleButtonClears_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("left");
        const QString from =
            u"( (EndDate >= "_s + Jan10 + u" AND StartDate IS NULL) OR  (StartDate >="_s + Jan10 + u"))"_s;
        const QString to = u" EndDate <= "_s + Mar2 + u" "_s;
        const QString author = u"Name LIKE \"%Толстой%\""_s;
        const QString title = u"Title LIKE \"%мир%\""_s;
        QTest::newRow("DateMin") << u"DateMin"_s << QStringList{to, author, title};
        QTest::newRow("DateMax") << u"DateMax"_s << QStringList{from, author, title};
        QTest::newRow("AuthorCmb") << u"AuthorCmb"_s << QStringList{from, to, title};
        QTest::newRow("TitleEd") << u"TitleEd"_s << QStringList{from, to, author};
    }
    // All four text controls are filled before the click, so the check shows that only the target
    // loses its condition.
    void middleButtonClears() {
        QFETCH(QString, control);
        QFETCH(QStringList, left);
        FFilter->DateMin->SetText(QStringLiteral("10.01.2015"));
        FFilter->DateMax->SetText(QStringLiteral("02.03.2015"));
        FFilter->AuthorCmb->setEditText(QStringLiteral("Толстой"));
        FFilter->TitleEd->setText(QStringLiteral("мир"));
        // Focus away from the text controls, so that no one leaving applies the filter as well.
        FFilter->HideBtn->setFocus();
        FRequeries = 0;

        // The middle click goes to the editing part: the date edit's editor, or the combo box's
        // line edit.
        QWidget* target = nullptr;
        std::function<QString()> text;
        if (control == QLatin1String("DateMin") || control == QLatin1String("DateMax")) {
            TDateEdit* edit = control == QLatin1String("DateMin") ? FFilter->DateMin : FFilter->DateMax;
            target = edit->Editor();
            text = [edit] { return edit->Text(); };
        } else if (control == QLatin1String("AuthorCmb")) {
            target = FFilter->AuthorCmb->lineEdit();
            text = [this] { return FFilter->AuthorCmb->currentText(); };
        } else {
            target = FFilter->TitleEd;
            text = [this] { return FFilter->TitleEd->text(); };
        }
        // One middle click empties the target and applies the filter exactly once.
        QTest::mouseClick(target, Qt::MiddleButton);
        QCOMPARE(text(), QString());
        QCOMPARE(FRequeries, 1);
        // The remaining three conditions keep their usual order.
        QCOMPARE(FBuilder->GetSQL(), Expected(left));
        // The edits take the focus; the author box only loses its text.
        if (control != QLatin1String("AuthorCmb"))
            QVERIFY(target->hasFocus());
    }

    // Enter in the editable box applies the typed text.
    void enterInAuthorBoxApplies() {
        FFilter->AuthorCmb->setFocus();
        TypeText(FFilter->AuthorCmb, QStringLiteral("Лев"));
        // The item count is taken before Enter, to show that Enter adds no entry.
        const int items = FFilter->AuthorCmb->count();
        FRequeries = 0;
        QTest::keyClick(FFilter->AuthorCmb, Qt::Key_Return);
        QCOMPARE(FRequeries, 1);
        // Enter filters; it never adds the typed text to the list.
        QCOMPARE(FFilter->AuthorCmb->count(), items);
        QCOMPARE(FFilter->AuthorCmb->currentText(), QStringLiteral("Лев"));
    }

    // Leaving the author box or the title field applies the filter.
    void leavingAppliesFilter_data() {
        QTest::addColumn<bool>("fromAuthor");
        QTest::newRow("author box") << true;
        QTest::newRow("title field") << false;
    }
    // After typing, the counter is zeroed, so that only the focus change is counted.
    void leavingAppliesFilter() {
        QFETCH(bool, fromAuthor);
        QWidget* from = fromAuthor ? static_cast<QWidget*>(FFilter->AuthorCmb) : FFilter->TitleEd;
        QWidget* to = fromAuthor ? static_cast<QWidget*>(FFilter->TitleEd) : FFilter->AuthorCmb;
        from->setFocus();
        TypeText(from, QStringLiteral("мир"));
        FRequeries = 0;
        // Clicking the other control moves the focus away; that focus loss gives the one requery.
        QTest::mouseClick(to, Qt::LeftButton);
        QVERIFY(!from->hasFocus());
        QCOMPARE(FRequeries, 1);
    }

    // With a narrow panel, the popup must still be wide enough for the longest name.
    void downArrowOpensWideList() {
        const QString longest = QStringLiteral("Салтыков-Щедрин Михаил Евграфович, с очень длинным пояснением");
        FFilter->SetAuthorNames({QStringLiteral("(все)"), QStringLiteral("Пушкин Александр"), longest});
        FFilter->resize(420, FFilter->height());
        // Lets the resize reach the layout before the box width is measured.
        QCoreApplication::processEvents();
        // Makes sure the box is narrower than the longest name, so the width check on the popup
        // means something.
        QVERIFY(FFilter->AuthorCmb->width() < FFilter->AuthorCmb->fontMetrics().horizontalAdvance(longest));
        FFilter->AuthorCmb->setFocus();
        // The next entry after this one is the long name, so a Down that stepped through the list
        // would change the text.
        FFilter->AuthorCmb->setEditText(QStringLiteral("Пушкин Александр"));
        FRequeries = 0;

        QTest::keyClick(FFilter->AuthorCmb, Qt::Key_Down);
        QVERIFY(FFilter->AuthorCmb->view()->isVisible());
        // The key only opens the list: the text does not move on to the next entry.
        QCOMPARE(FFilter->AuthorCmb->currentText(), QStringLiteral("Пушкин Александр"));
        QCOMPARE(FRequeries, 0);
        // The popup must fit the longest text plus at least 10 px.
        QVERIFY(FFilter->AuthorCmb->view()->width() >=
                FFilter->AuthorCmb->fontMetrics().horizontalAdvance(longest) + 10);
        // Closed here so no popup stays open into cleanup.
        FFilter->AuthorCmb->hidePopup();
    }

    // Replacing the author list neither changes the typed text nor requeries.
    void refillingAuthorsKeepsText() {
        FFilter->AuthorCmb->setEditText(QStringLiteral("Пушкин Александр"));
        FRequeries = 0;
        const QStringList names{QStringLiteral("(все)"), QStringLiteral("Гоголь Николай"),
                                QStringLiteral("Пушкин Александр")};
        FFilter->SetAuthorNames(names);
        QCOMPARE(FFilter->AuthorCmb->count(), names.size());
        QCOMPARE(FFilter->AuthorCmb->itemText(1), names[1]);
        QCOMPARE(FFilter->AuthorCmb->currentText(), QStringLiteral("Пушкин Александр"));
        // The kept text equals the third new entry, so the current index points at it.
        QCOMPARE(FFilter->AuthorCmb->currentIndex(), 2);
        QCOMPARE(FRequeries, 0);

        FFilter->AuthorCmb->setEditText(QStringLiteral("Тол"));
        // An empty list still leaves the typed text in place, even though it matches no entry.
        FFilter->SetAuthorNames({});
        QCOMPARE(FFilter->AuthorCmb->count(), 0);
        QCOMPARE(FFilter->AuthorCmb->currentText(), QStringLiteral("Тол"));
    }

    // Rating 5 is pressed before the panel is hidden, to show that hiding keeps the filter.
    void hidingKeepsTheFilter() {
        QTest::mouseClick(Rating(5), Qt::LeftButton);
        const QString filtered = FBuilder->GetSQL();
        QSignalSpy hide(FFilter.get(), &TJournalFilter::HideRequested);
        FRequeries = 0;
        // The button only asks for hiding, through one HideRequested signal; the test hides the
        // panel itself.
        QTest::mouseClick(FFilter->HideBtn, Qt::LeftButton);
        QCOMPARE(hide.count(), 1);
        FFilter->hide();
        QCOMPARE(FRequeries, 0);
        QCOMPARE(FBuilder->GetSQL(), filtered);
        // The builder and the rows still reflect rating 5: rows 1 and 6.
        QCOMPARE(Rows(), QList<int>({1, 6}));
    }

    // A query that fails goes to the application's handler; the panel stays usable.
    void failedRequeryIsReported() {
        // The temporary folder and its Data subfolder are removed when the test returns.
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        const QString oldFolder = QDir::currentPath();
        // The current folder is switched to the fresh Data folder only for the failing click.
        QDir::setCurrent(dir.filePath(QStringLiteral("Data")));
        // Without ReadList, the Reopen triggered by the next click fails.
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("DROP TABLE ReadList"));

        QTest::mouseClick(Rating(1), Qt::LeftButton);
        // Restored before any check, since a failing QCOMPARE returns at once and would leave the
        // folder switched.
        QDir::setCurrent(oldFolder);
        // The error ends up as exactly one recorded dialog whose text names EDatabaseError.
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY2(FFixture->Dialogs().ShownDialogs()[0].Text.contains(QStringLiteral("EDatabaseError")),
                 qPrintable(FFixture->Dialogs().ShownDialogs()[0].Text));
        // The click still checked the button, even though its query failed.
        QVERIFY(Rating(1)->isChecked());
        // Clears the recorded dialog, so cleanup's check for shown dialogs passes.
        FFixture->Dialogs().Reset();
    }
};

TOMELOG_REGISTER_TEST(TestJournalFilter)
#include "TestJournalFilter.moc"
