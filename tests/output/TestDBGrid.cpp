/*
 * Tests TDBGrid over a TDataSet, with a fresh temporary database for each test. init inserts five
 * books with ratings 1, NULL, 3, NULL and 5. It then shows the grid with a title column and a
 * rating column whose handler adds a star or shows a dash, and opens an unordered query. The tests
 * cover that the grid's current row and the data set's record number move together, that
 * selections keep their click order, and that title clicks sort through TGridQuery without
 * touching the SQL. They also cover column hiding, moving and sizing, key and double-click
 * signals, cell colours from CellPainter and the settings, and a large result that shows rows
 * while it is still being read.
 */
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "TypeText.h"
#include "output/CellPainter.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "output/GridQuery.h"
#include "shell/Settings.h"
#include "storage/SQLGen.h"
#include "storage/SQLText.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The shared list grid over a data set: cursor, selection, columns, sorting and cell colours.
class TestDBGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    std::unique_ptr<TDataSet> FQuery;
    std::unique_ptr<TDBGrid> FGrid;

    static QList<TGridColumn> Columns() {
        TGridColumn title;
        title.FieldName = QStringLiteral("Title");
        title.Title = QStringLiteral("Книга");
        TGridColumn rating;
        rating.FieldName = QStringLiteral("Rating");
        rating.Title = QStringLiteral("Рейтинг");
        rating.Alignment = Qt::AlignHCenter;
        // A NULL rating shows "-", and any other value gets a star, so 1 shows as "1*".
        rating.GetText = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString() + u"*"_s; };
        return {title, rating};
    }

    void AddBooks(int count) {
        // Adds books "книга 1" to "книга count" after init's five, so AddBooks(5000) gives 5005
        // rows.
        FDb->DB().ExecuteDirect(
            QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                           "INSERT INTO Books (Title) SELECT 'книга ' || i FROM k")
                .arg(count));
    }

    // Gives the centre of a row's first cell in viewport coordinates.
    QPoint RowPoint(int row) const { return FGrid->visualRect(FGrid->Model()->index(row, 0)).center(); }

    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(FGrid->viewport(), Qt::LeftButton, modifiers, RowPoint(row));
    }

private slots:
    void init() {
        FDb = std::make_unique<TTempDatabase>();
        const QStringList titles = {u"Дюна"_s, u"азбука"_s, u"Бесы"_s, u"Идиот"_s, u"Яма"_s};
        for (int i = 0; i < titles.size(); ++i)
            FDb->DB().ExecuteDirect(QStringLiteral("INSERT INTO Books (Title, Rating) VALUES ('%1', %2)")
                                        .arg(titles[i], i % 2 ? QStringLiteral("NULL") : QString::number(i + 1)));
        FQuery = std::make_unique<TDataSet>(FDb->DB(), QStringLiteral("Grid"));
        FQuery->SetSQL(QStringLiteral("SELECT ROWID, Title, Rating FROM Books"));
        FGrid = std::make_unique<TDBGrid>();
        FGrid->SetColumns(Columns());
        FGrid->SetDataSet(FQuery.get());
        FGrid->resize(400, 300);
        FGrid->show();
        QVERIFY(QTest::qWaitForWindowExposed(FGrid.get()));
        FQuery->Open();
    }
    void cleanup() {
        // The grid goes first because it holds a pointer to the query, and the query goes before
        // the database it reads.
        FGrid.reset();
        FQuery.reset();
        FDb.reset();
    }

    // Typing in the grid finds a row as the filters would: case and ё aside.
    void typingGoesToAMatchingRow_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        // Only азбука starts with А or а, even though it is written in lower case.
        QTest::newRow("capital finds a small letter") << QStringLiteral("А") << QStringLiteral("азбука");
        // "ел" reaches Ёлка because е matches ё.
        QTest::newRow("е finds ё") << QStringLiteral("ел") << QStringLiteral("Ёлка");
        // И finds Идиот, the only title starting with it, and each further letter keeps it.
        QTest::newRow("letters add up") << QStringLiteral("ИДИОТ") << QStringLiteral("Идиот");
        // No title starts with щ, so the cursor stays on the first row, Дюна.
        QTest::newRow("no match stays") << QStringLiteral("щ") << QStringLiteral("Дюна");
    }
    void typingGoesToAMatchingRow() {
        QFETCH(QString, typed);
        // Ёлка is added only for this test and read in by Refresh.
        FDb->DB().ExecuteDirect(QStringLiteral("INSERT INTO Books (Title) VALUES ('Ёлка')"));
        FQuery->Refresh();
        FGrid->setFocus();
        // The cursor starts on the first row before any key is typed.
        QCOMPARE(FQuery->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Дюна"));
        TypeText(FGrid.get(), typed);
        QTEST(FQuery->FieldByName(QStringLiteral("Title")).AsString(), "title");
    }

    void modelStaysConsistentThroughOpenCloseRefresh() {
        // The tester watches every model signal through the close, reopen and refresh, and fails
        // the test on any inconsistent one.
        QAbstractItemModelTester tester(FGrid->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        FQuery->Close();
        // A closed data set shows no rows.
        QCOMPARE(FGrid->Model()->rowCount(), 0);
        FQuery->Open();
        QCOMPARE(FGrid->Model()->rowCount(), 5);
        FDb->DB().ExecuteDirect(QStringLiteral("DELETE FROM Books WHERE Title = 'Яма'"));
        // Refresh rereads the query; with one of the five deleted, four rows remain.
        FQuery->Refresh();
        QCOMPARE(FGrid->Model()->rowCount(), 4);
    }

    void displayTextUsesFieldTextHandler() {
        QCOMPARE(FGrid->Model()->DisplayText(0, 0), QStringLiteral("Дюна"));
        // Row 0 is Дюна with rating 1, shown as "1*"; row 1 is азбука with NULL, shown as "-".
        QCOMPARE(FGrid->Model()->DisplayText(0, 1), QStringLiteral("1*"));
        QCOMPARE(FGrid->Model()->DisplayText(1, 1), QStringLiteral("-"));
    }

    void cursorAndCurrentRowAreOne() {
        ClickRow(3);
        // RecNo counts from 1 and grid rows count from 0, so row 3 is record 4.
        QCOMPARE(FQuery->RecNo(), 4);
        FQuery->SetRecNo(2);
        // SetRecNo(2) moves the grid's current row to 1.
        QCOMPARE(FGrid->currentIndex().row(), 1);
        QCOMPARE(FGrid->CurrentRow(), 1);
        QTest::keyClick(FGrid.get(), Qt::Key_Down);
        // The down arrow from row 1 lands on row 2, which is record 3.
        QCOMPARE(FQuery->RecNo(), 3);
    }

    void selectionOrderIsKept() {
        ClickRow(3);
        ClickRow(0, Qt::ControlModifier);
        ClickRow(2, Qt::ControlModifier);
        // Rows are listed in the order they were added, not in row order.
        QCOMPARE(FGrid->SelectedRows(), QList<int>({3, 0, 2}));
        ClickRow(0, Qt::ControlModifier);
        // A Ctrl-click on a selected row removes it and keeps the others in order.
        QCOMPARE(FGrid->SelectedRows(), QList<int>({3, 2}));
        FGrid->SelectAllRows();
        QCOMPARE(FGrid->SelectedCount(), 5);
        FQuery->Close();
        // Closing the data set clears the selection.
        QCOMPARE(FGrid->SelectedCount(), 0);
    }

    void rowsToActTakesCurrentRowUnlessSeveral() {
        TSQLGen builder(FQuery->SQL());
        TGridQuery gridQuery(*FGrid, *FQuery, builder);
        ClickRow(1);
        // With a single row selected, the rows to act on are just the current row.
        QCOMPARE(gridQuery.RowsToAct(), QList<int>({1}));
        ClickRow(4, Qt::ControlModifier);
        QCOMPARE(gridQuery.RowsToAct(), QList<int>({1, 4}));
        // Books were inserted in order, so grid row n has ROWID n + 1.
        QCOMPARE(gridQuery.RowIds({1, 4}), QList<int>({2, 5}));
    }

    void titleClicksCycleSortWithArrows() {
        TSQLGen builder(FQuery->SQL());
        TGridQuery gridQuery(*FGrid, *FQuery, builder);
        // The grid only reports the title click; TGridQuery does the sorting.
        QObject::connect(FGrid.get(), &TDBGrid::TitleClick, [&](int column) { gridQuery.TitleClick(column); });
        // lower() folds Cyrillic capitals too, so a small first letter takes its place in the alphabet.
        const QStringList expected[] = {{u"азбука"_s, u"Бесы"_s, u"Дюна"_s, u"Идиот"_s, u"Яма"_s},
                                        {u"Яма"_s, u"Идиот"_s, u"Дюна"_s, u"Бесы"_s, u"азбука"_s},
                                        {u"Дюна"_s, u"азбука"_s, u"Бесы"_s, u"Идиот"_s, u"Яма"_s}};
        // Image 0 goes with the ascending order, 1 with the descending order, and -1 with the
        // third click, which restores insertion order.
        const int images[] = {0, 1, -1};
        QHeaderView* titles = FGrid->horizontalHeader();
        for (int click = 0; click < 3; ++click) {
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                              QPoint(titles->sectionViewportPosition(0) + 10, 8));
            QStringList order;
            for (int row = 0; row < FQuery->RecordCount(); ++row)
                order << FQuery->Value(row, 1).toString();
            QCOMPARE(order, expected[click]);
            QCOMPARE(FGrid->Column(0).TitleImage, images[click]);
        }
        // Sorting happens in the data set, so the generated SQL gets no ORDER BY.
        QVERIFY(!builder.GetSQL().contains(QStringLiteral("ORDER BY")));
    }

    void columnsHideMoveAndResize() {
        QCOMPARE(FGrid->FindColumnByTitle(QStringLiteral("Рейтинг")), 1);
        FGrid->SetColumnVisible(1, false);
        QVERIFY(!FGrid->IsColumnVisible(1));
        FGrid->SetColumnVisible(1, true);
        // Moving column 1 to position 0 pushes column 0 to position 1; columns are still addressed
        // by their logical index.
        FGrid->MoveColumnTo(1, 0);
        QCOMPARE(FGrid->ColumnPosition(1), 0);
        QCOMPARE(FGrid->ColumnPosition(0), 1);
        // Auto-sizing is off so the width set next is not recomputed.
        FGrid->SetAutoSizeColumns(false);
        FGrid->SetColumnWidthOf(0, 77);
        QCOMPARE(FGrid->ColumnWidthOf(0), 77);
    }

    void autoSizingFillsTheWidth() {
        FGrid->SetAutoSizeColumns(true);
        const int total = FGrid->ColumnWidthOf(0) + FGrid->ColumnWidthOf(1);
        // The auto-sized widths add up exactly to the viewport width.
        QCOMPARE(total, FGrid->viewport()->width());
    }

    void autoSizingGivesTextTheRoom_data() {
        QTest::addColumn<int>("gridWidth");
        QTest::newRow("narrow") << 300;
        QTest::newRow("wide") << 1000;
    }

    // A centred column (ratings, dates, marks) is as wide as its title needs whatever the grid's width; the text
    // column takes the rest, so a wider window widens the titles, not the ratings.
    void autoSizingGivesTextTheRoom() {
        QFETCH(int, gridWidth);
        FGrid->resize(gridWidth, 300);
        FGrid->SetAutoSizeColumns(true);
        // This is the width of the title text alone in the header font; the checks below allow up
        // to 60 px more.
        const int needed = FGrid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Рейтинг"));
        QVERIFY2(FGrid->ColumnWidthOf(1) >= needed, qPrintable(QString::number(FGrid->ColumnWidthOf(1))));
        QVERIFY2(FGrid->ColumnWidthOf(1) <= needed + 60, qPrintable(QString::number(FGrid->ColumnWidthOf(1))));
        // The text column takes exactly what the rating column leaves.
        QCOMPARE(FGrid->ColumnWidthOf(0), FGrid->viewport()->width() - FGrid->ColumnWidthOf(1));
    }

    void enterAndDeleteAreReported() {
        QSignalSpy enter(FGrid.get(), &TDBGrid::EnterPressed);
        QSignalSpy del(FGrid.get(), &TDBGrid::DeletePressed);
        QSignalSpy dbl(FGrid.get(), &TDBGrid::RowDoubleClicked);
        QTest::keyClick(FGrid.get(), Qt::Key_Return);
        QTest::keyClick(FGrid.get(), Qt::Key_Delete);
        // The double-click on row 2 also moves the cursor there, which makes RecNo 3.
        QTest::mouseDClick(FGrid->viewport(), Qt::LeftButton, {}, RowPoint(2));
        QCOMPARE(enter.count(), 1);
        QCOMPARE(del.count(), 1);
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(FQuery->RecNo(), 3);
    }

    void cellColours_data() {
        QTest::addColumn<int>("palette");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("brush");
        QTest::addColumn<QColor>("font");
        const TSettings defaults;
        // This is the alternating background passed in with the cell state; the plain row expects
        // it back as its brush.
        const QColor alt(243, 243, 254);
        QTest::newRow("plain") << 0 << false << false << alt << defaults.MainFontColor;
        QTest::newRow("current") << 0 << true << false << defaults.HlColor << defaults.HlFontColor;
        QTest::newRow("selected") << 0 << false << true << defaults.SelColor << defaults.SelFontColor;
        // When a cell is both current and selected, the selection colours apply.
        QTest::newRow("selected wins") << 0 << true << true << defaults.SelColor << defaults.SelFontColor;
        QTest::newRow("yellow") << 1 << false << false << QColor(254, 255, 191) << defaults.MainFontColor;
        QTest::newRow("yellow current") << 1 << true << false << QColor(233, 232, 171) << defaults.MainFontColor;
        // For palettes 1 and 2 the selected state uses white text.
        QTest::newRow("yellow selected") << 1 << true << true << QColor(173, 165, 1) << QColor(Qt::white);
        QTest::newRow("green") << 2 << false << false << QColor(203, 255, 198) << defaults.MainFontColor;
        QTest::newRow("green current") << 2 << true << false << QColor(167, 237, 170) << defaults.MainFontColor;
        QTest::newRow("green selected") << 2 << false << true << QColor(87, 172, 2) << QColor(Qt::white);
    }

    void cellColours() {
        QFETCH(int, palette);
        QFETCH(bool, highlighted);
        QFETCH(bool, selected);
        QFETCH(QColor, brush);
        QFETCH(QColor, font);
        // Resets the global settings so colours from an earlier test cannot carry over.
        Settings() = TSettings();
        const CellPainter::CellState state{highlighted, selected, QColor(243, 243, 254)};
        const CellPainter::CellColors colors = CellPainter::ColorsFor(CellPainter::Palette(palette), state);
        QCOMPARE(colors.Brush, brush);
        QCOMPARE(colors.Font, font);
    }

    void textPlacement() {
        const QRect cell(10, 20, 101, 17); // left 10, right edge 111
        // With true, the text starts 3 px inside the cell's left edge: x 13 for a left edge of 10.
        QCOMPARE(CellPainter::TextOrigin(cell, true, 40, 12), QPoint(13, 33));
        // Centre: 10 + 101/2 - 41/2 = 10 + 50 - 20.
        QCOMPARE(CellPainter::TextOrigin(cell, false, 41, 12), QPoint(40, 34));
    }

    // A large result: the grid shows its first rows while the rest is still being read, then every row.
    void rowsShowBeforeTheReadHasFinished() {
        QAbstractItemModelTester tester(FGrid->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // 5000 more books make the result large enough that reading is still going on right after
        // Open.
        AddBooks(5000);
        FQuery->Close();
        FQuery->SetSQL(QStringLiteral("SELECT ROWID, Title, Rating FROM Books ORDER BY ROWID"));
        FQuery->Open();
        QVERIFY(FQuery->Reading());
        const int first = FGrid->Model()->rowCount();
        // Some of the 5005 rows are in the model already, but not all of them.
        QVERIFY(first > 0 && first < 5005);
        FGrid->viewport()->repaint();
        // The point (5, 5) in the viewport hits a row that has been painted.
        QVERIFY(FGrid->indexAt(QPoint(5, 5)).isValid());
        QCOMPARE(FGrid->Model()->DisplayText(0, 0), QStringLiteral("Дюна"));
        // The spy starts after the first rows are in, so it sees only later insertions.
        QSignalSpy inserted(FGrid->Model(), &QAbstractItemModel::rowsInserted);
        // Keeps processing events until the read finishes or the timeout passes.
        QTRY_COMPARE(FGrid->Model()->rowCount(), 5005);
        QVERIFY(!inserted.isEmpty());
        QCOMPARE(FGrid->Model()->DisplayText(5004, 0), QStringLiteral("книга 5000"));
        // The cursor stays on the first row while the later rows arrive.
        QCOMPARE(FGrid->CurrentRow(), 0);
        // The rows read later are the grid's own: the cursor reaches the last of them.
        FQuery->Last();
        QCOMPARE(FGrid->currentIndex().row(), 5004);
    }

    void selectAllWhileReadingTakesEveryRow() {
        AddBooks(5000);
        FQuery->Close();
        FQuery->Open();
        QVERIFY(FQuery->Reading());
        TSQLGen builder(FQuery->SQL());
        TGridQuery query(*FGrid, *FQuery, builder);
        // Called while the data set is still reading, it must still select all 5005 rows and leave
        // the model complete.
        query.SelectAll();
        QCOMPARE(FGrid->SelectedCount(), 5005);
        QCOMPARE(FGrid->Model()->rowCount(), 5005);
        QVERIFY(FGrid->IsRowSelected(5004));
    }

    // A comment of 100 KB shows its beginning, painted like the same beginning alone.
    void longTextShowsItsBeginning() {
        QString text;
        while (text.size() < 100000)
            text += QStringLiteral("Очень длинный комментарий ");
        FDb->DB().ExecuteDirect(
            QStringLiteral("UPDATE Books SET Title = %1 WHERE ROWID = 1").arg(SQLText::TextLiteral(text)));
        FDb->DB().ExecuteDirect(
            QStringLiteral("UPDATE Books SET Title = %1 WHERE ROWID = 2").arg(SQLText::TextLiteral(text.left(200))));
        FQuery->Refresh();
        // Only the first 200 characters are compared, because the display text may be shorter than
        // the stored one.
        QCOMPARE(FGrid->Model()->DisplayText(0, 0).left(200), text.left(200));
        FGrid->viewport()->repaint();
        const QImage image = FGrid->viewport()->grab().toImage();
        const QRect longCell = FGrid->visualRect(FGrid->Model()->index(0, 0)).adjusted(1, 1, -1, -1);
        const QRect shortCell = FGrid->visualRect(FGrid->Model()->index(1, 0)).adjusted(1, 1, -1, -1);
        // Row 3 becomes current, so neither compared cell, row 0 or row 1, is painted as current.
        ClickRow(3);
        FGrid->viewport()->repaint();
        const QImage again = FGrid->viewport()->grab().toImage();
        const QImage longPainted = again.copy(longCell);
        QImage shortPainted = again.copy(shortCell);
        // Row colours alternate; compare the text by the pixels that differ from each cell's own background.
        const auto ink = [](const QImage& cell) {
            QImage mask(cell.size(), QImage::Format_Mono);
            // The background is read from the rightmost pixel at mid-height, where the text is
            // taken not to reach.
            const QRgb background = cell.pixel(cell.width() - 1, cell.height() / 2);
            for (int y = 0; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x)
                    mask.setPixel(x, y, cell.pixel(x, y) != background);
            return mask;
        };
        QVERIFY(!image.isNull());
        // Equal masks mean the long text paints exactly like its 200-character beginning.
        QCOMPARE(ink(longPainted), ink(shortPainted));
        QVERIFY(ink(longPainted) != ink(QImage(longPainted.size(), longPainted.format())));
    }

    void paintedCellsShowTheConfiguredColours() {
        Settings() = TSettings();
        // Row 2 becomes current and selected, and selection colours win over the current-row
        // colours.
        ClickRow(2);
        FGrid->viewport()->repaint();
        const QImage image = FGrid->viewport()->grab().toImage();
        const QRect current = FGrid->visualRect(FGrid->Model()->index(2, 0));
        const QRect other = FGrid->visualRect(FGrid->Model()->index(3, 0));
        // The pixel is sampled 2 px inside the right edge, beyond the text.
        QCOMPARE(QColor(image.pixel(current.right() - 2, current.center().y())), Settings().SelColor);
        // Row 3 is neither current nor selected, so it shows the grid's alternate row colour.
        QCOMPARE(QColor(image.pixel(other.right() - 2, other.center().y())), FGrid->AltColor());
    }
};

TOMELOG_REGISTER_TEST(TestDBGrid)
#include "TestDBGrid.moc"
