/*
 * Checks TSheetStaging, which reads a TWorkbook from a start row through a TImportMask into the
 * Lists_move table of a temporary database. The xls, xlsx and ods fixtures must all stage the same
 * rows. Other tests build small xlsx or ods sheets in a temporary directory to check mask mapping,
 * start rows, counts, duplicate collapse, progress callbacks, rollback on a failing insert, and
 * parsing of a typed start row. Staged reads the table back in one text form, so whole rows
 * compare as strings.
 */
#include "SheetFiles.h"
#include "TempDatabase.h"
#include "TestRegistry.h"

#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SheetStaging.h"
#include "formats/spreadsheet/SpreadsheetError.h"
#include "formats/spreadsheet/Workbook.h"
#include "storage/TomeError.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Sheet columns A to F map in turn to the six fields Staged prints, in the same order.
const QString FullMask = QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%");

// The rows each fixture must stage from row 2 with the full mask (the fixtures' README).
const QStringList FixtureRows = {
    QStringLiteral("Война и мир|Толстой|Лев|Николаевич|5|перечитать летом"),
    QStringLiteral("Мастер и Маргарита|Булгаков|Михаил|Афанасьевич|5|роман \"в романе\""),
    QStringLiteral("1984|Оруэлл|Джордж|NULL|4|NULL"),
    QStringLiteral("Пикник на обочине|Стругацкий|Аркадий|Натанович|4,5|с братом; 'Зона'"),
    QStringLiteral("Слово о полку Игореве|NULL|NULL|NULL|3|без автора"),
    QStringLiteral("|NULL|NULL|NULL|NULL|NULL"),
    QStringLiteral("Dune|Herbert|Frank|NULL|5|рейтинг текстом"),
    QStringLiteral("Мы|Замятин|NULL|NULL|NULL|08.03.2021"),
    QStringLiteral("Том 2|Формулов|NULL|NULL|5|NULL"),
};

// Lists_move in staging order, NULL written out.
QStringList Staged(TTempDatabase& db) {
    TDataSet query(db.DB());
    // Coalesce writes NULL for absent fields. The title is concatenated bare, so a NULL title
    // would make the whole row NULL. typeof lets the loop flag any title stored as something other
    // than text.
    query.SetSQL(QStringLiteral(
        "SELECT Title || '|' || Coalesce(LName, 'NULL') || '|' || Coalesce(FName, 'NULL') || '|' || "
        "Coalesce(PName, 'NULL') || '|' || Coalesce(Rating, 'NULL') || '|' || Coalesce(Comment, 'NULL') AS Row, "
        "typeof(Title) AS Kind FROM Lists_move ORDER BY ROWID"));
    query.Open();
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next()) {
        rows << query.FieldByName(QStringLiteral("Row")).AsString();
        // An extra marker line after the row makes the list comparison fail when a title was not
        // stored as text.
        if (query.FieldByName(QStringLiteral("Kind")).AsString() != QLatin1String("text"))
            rows << QStringLiteral("title is not a text");
    }
    query.Close();
    return rows;
}

// Opens the file as a workbook and stages it in one step. The workbook lives only for this call.
TSheetStaging::TResult Stage(TTempDatabase& db, const QString& path, const QString& mask, int startRow) {
    const TWorkbook book(path);
    return TSheetStaging(db.DB()).Stage(book, TImportMask(mask), startRow);
}

// As the import stages: each row's memory given back once it is staged. The book then reads empty.
TSheetStaging::TResult StageAndRelease(TTempDatabase& db, const QString& path, const QString& mask, int startRow) {
    // Not const, because StageAndRelease empties the book's cells as it goes.
    TWorkbook book(path);
    const TSheetStaging::TResult result = TSheetStaging(db.DB()).StageAndRelease(book, TImportMask(mask), startRow);
    // startRow - 1 turns the 1-based start row into the 0-based rows that CellUtf8 takes. Every
    // staged cell in the six mask columns must now read empty.
    for (int row = startRow - 1; row < book.LastRow(); ++row)
        for (int column = 0; column < 6; ++column)
            if (!book.CellUtf8(row, column).isEmpty())
                QTest::qFail("a staged row was not given back", __FILE__, __LINE__);
    return result;
}

} // namespace

class TestSheetStaging : public QObject {
    Q_OBJECT
private slots:
    void fixtureRows_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("release");
        // The inline-strings file holds only fixture rows at indexes 0 to 3 and 7.
        const QStringList inlineRows{FixtureRows[0], FixtureRows[1], FixtureRows[2], FixtureRows[3], FixtureRows[7]};
        // Every file runs twice, once staged plainly and once with each row released, and both
        // runs must give the same rows.
        for (const bool release : {false, true}) {
            const char* how = release ? ", each row given back once staged" : "";
            QTest::addRow("xls%s", how) << SheetFiles::Fixture(QStringLiteral("xls")) << FixtureRows << release;
            QTest::addRow("xlsx%s", how) << SheetFiles::Fixture(QStringLiteral("xlsx")) << FixtureRows << release;
            QTest::addRow("ods%s", how) << SheetFiles::Fixture(QStringLiteral("ods")) << FixtureRows << release;
            // Inline strings, no shared-strings part, absolute relationship targets: what scripting libraries
            // write.
            QTest::addRow("xlsx with inline strings%s", how)
                << SheetFiles::DataFile(QStringLiteral("books-inline.xlsx")) << inlineRows << release;
        }
    }

    // Every fixture stages exactly the rows its office suite shows, empty title as text, other blanks as NULL.
    void fixtureRows() {
        QFETCH(QString, file);
        QFETCH(QStringList, rows);
        QFETCH(bool, release);
        TTempDatabase db(true);
        const TSheetStaging::TResult result =
            release ? StageAndRelease(db, file, FullMask, 2) : Stage(db, file, FullMask, 2);
        QCOMPARE(Staged(db), rows);
        // RowsRead counts from the start row, so with start row 2 it equals the fixture row count.
        QCOMPARE(result.RowsRead, rows.size());
        QCOMPARE(result.RowsStaged, rows.size());
    }

    void masks_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("title and surname")
            << QStringLiteral("%TITLE% %LNAME%") << QStringLiteral("Война и мир|Толстой|NULL|NULL|NULL|NULL");
        // Since the unknown token maps to no column, %LNAME% still reads column B, Толстой, and
        // not C.
        QTest::newRow("unknown token between")
            << QStringLiteral("%TITLE% %FOO% %LNAME%") << QStringLiteral("Война и мир|Толстой|NULL|NULL|NULL|NULL");
        // The repeated %TITLE% also takes no column, so %LNAME% reads column B.
        QTest::newRow("title twice") << QStringLiteral("%TITLE% %TITLE% %LNAME%")
                                     << QStringLiteral("Война и мир|Толстой|NULL|NULL|NULL|NULL");
        QTest::newRow("columns swapped") << QStringLiteral("%LNAME% %TITLE%")
                                         << QStringLiteral("Толстой|Война и мир|NULL|NULL|NULL|NULL");
        // Column B holds the fixture's surname, so with this mask the surname lands in Comment.
        QTest::newRow("comment from the second column")
            << QStringLiteral("%TITLE% %COMMENT%") << QStringLiteral("Война и мир|NULL|NULL|NULL|NULL|Толстой");
    }

    // Sheet columns follow the mask's columns: unknown and repeated tokens take none.
    void masks() {
        QFETCH(QString, mask);
        QFETCH(QString, firstRow);
        TTempDatabase db(true);
        const TSheetStaging::TResult result = Stage(db, SheetFiles::Fixture(QStringLiteral("ods")), mask, 2);
        // The ods fixture gives nine rows from start row 2, whatever the mask.
        QCOMPARE(result.RowsRead, 9);
        const QStringList rows = Staged(db);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first(), firstRow);
    }

    // Start row 1 reads the title row as a book.
    void startRowOne() {
        TTempDatabase db(true);
        const TSheetStaging::TResult result = Stage(db, SheetFiles::Fixture(QStringLiteral("xlsx")), FullMask, 1);
        // Ten rows: the header row plus the nine fixture rows.
        QCOMPARE(result.RowsRead, 10);
        const QStringList rows = Staged(db);
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows.first(), QStringLiteral("Книга|Фамилия|Имя|Отчество|Рейтинг|Комментарий"));
        QCOMPARE(rows.mid(1), FixtureRows);
    }

    void pastTheEnd_data() {
        QTest::addColumn<int>("startRow");
        // The fixtures' last row is 10, so 11 is the first start row past it.
        QTest::newRow("one past the last row") << 11;
        QTest::newRow("far past") << 999;
    }

    // A start row beyond the last row reads nothing and leaves the staging table as it was.
    void pastTheEnd() {
        QFETCH(int, startRow);
        TTempDatabase db(true);
        // A row left by an earlier transfer, which must remain when nothing is read.
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists_move (Title) VALUES ('earlier transfer')"));
        const TSheetStaging::TResult result = Stage(db, SheetFiles::Fixture(QStringLiteral("xls")), FullMask, startRow);
        QCOMPARE(result.RowsRead, 0);
        QCOMPARE(result.RowsStaged, 0);
        // Unlike replacesEarlierRows, where rows are read and the earlier row is removed, here the
        // earlier row stays.
        QCOMPARE(Staged(db), QStringList{QStringLiteral("earlier transfer|NULL|NULL|NULL|NULL|NULL")});
    }

    void rowsWithValues_data() {
        QTest::addColumn<QString>("rowsXml");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("withValues");
        QTest::addColumn<int>("lastRow");
        // Both rows have only column B filled, so a title-only mask finds no values.
        const QString twoRows =
            QStringLiteral("<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>Толстой</t></is></c></row>"
                           "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>Пушкин</t></is></c></row>");
        // An empty sheet reports last row 0 and no rows with values.
        QTest::newRow("empty sheet") << QString() << QStringLiteral("%TITLE%") << 1 << 0 << 0;
        QTest::newRow("mask columns empty") << twoRows << QStringLiteral("%TITLE%") << 1 << 0 << 2;
        // Start row 3 is past row 2, the last row, so nothing counts even though row 2 has a
        // surname.
        QTest::newRow("past the end") << twoRows << QStringLiteral("%TITLE% %LNAME%") << 3 << 0 << 2;
        // From row 2 only Пушкин is read: one row with a value in a mask column.
        QTest::newRow("one value") << twoRows << QStringLiteral("%TITLE% %LNAME%") << 2 << 1 << 2;
    }

    // What the import needs to tell the user why nothing was read: rows with a value in the mask, the last row.
    void rowsWithValues() {
        QFETCH(QString, rowsXml);
        QFETCH(QString, mask);
        QFETCH(int, startRow);
        QFETCH(int, withValues);
        QFETCH(int, lastRow);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.xlsx"));
        SheetFiles::XlsxWithRows(path, rowsXml);
        TTempDatabase db(true);
        const TSheetStaging::TResult result = Stage(db, path, mask, startRow);
        QCOMPARE(result.RowsWithValues, withValues);
        QCOMPARE(result.LastRow, lastRow);
    }

    // A second import empties what the first one staged.
    void replacesEarlierRows() {
        TTempDatabase db(true);
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists_move (Title) VALUES ('earlier transfer')"));
        // The result is ignored. Only the table contents matter here.
        Stage(db, SheetFiles::Fixture(QStringLiteral("xls")), FullMask, 2);
        QCOMPARE(Staged(db), FixtureRows);
    }

    // Rows equal in title and all three name parts collapse; absent name parts never collide. Control characters
    // are stored as a text literal would store them.
    void duplicatesAndControls() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("twice.ods"));
        // A title plus all three name parts. It is written twice and collapses into one staged
        // row.
        const QString full = QStringLiteral(
            "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Книга</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"string\"><text:p>Ф</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"string\"><text:p>И</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"string\"><text:p>О</text:p></table:table-cell></table:table-row>");
        // A title alone. Its two copies both stay, so with five rows read only the full pair
        // collapses, which leaves four staged.
        const QString bare =
            QStringLiteral("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Без автора</text:p>"
                           "</table:table-cell></table:table-row>");
        // One cell holding a tab element and a second paragraph, staged as the last expected row
        // shows.
        const QString tab = QStringLiteral(
            "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Том<text:tab/>1</text:p>"
            "<text:p>и 2</text:p></table:table-cell></table:table-row>");
        SheetFiles::OdsWithRows(path, full + full + bare + bare + tab);
        TTempDatabase db(true);
        const TSheetStaging::TResult result = Stage(db, path, FullMask, 1);
        QCOMPARE(result.RowsRead, 5);
        QCOMPARE(result.RowsStaged, 4);
        QCOMPARE(Staged(db), (QStringList{QStringLiteral("Книга|Ф|И|О|NULL|NULL"),
                                          QStringLiteral("Без автора|NULL|NULL|NULL|NULL|NULL"),
                                          QStringLiteral("Без автора|NULL|NULL|NULL|NULL|NULL"),
                                          QStringLiteral("Том 1 и 2|NULL|NULL|NULL|NULL|NULL")}));
    }

    // Progress every 2,000 rows and once at the end, so a window can repaint during a long import.
    void progress() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.ods"));
        // One row element repeated 5000 times, so a small file yields 5000 rows.
        SheetFiles::OdsWithRows(path, QStringLiteral("<table:table-row table:number-rows-repeated=\"5000\">"
                                                     "<table:table-cell office:value-type=\"string\"><text:p>Книга"
                                                     "</text:p></table:table-cell></table:table-row>"));
        TTempDatabase db(true);
        int reading = 0;
        // The callback counts how often reading reports progress.
        const TWorkbook book(path, [&reading] { ++reading; });
        // Reading calls back every 4,096 rows as well.
        QCOMPARE(reading, 1);
        QList<QPair<int, int>> calls;
        const TSheetStaging::TResult result =
            TSheetStaging(db.DB()).Stage(book, TImportMask(FullMask), 1, [&calls](int done, int total) {
                calls.append({done, total});
            });
        QCOMPARE(result.RowsStaged, 5000);
        // 2000 and 4000 fall on the interval. The last call, 5000, comes from the end of staging.
        QCOMPARE(calls, (QList<QPair<int, int>>{{2000, 5000}, {4000, 5000}, {5000, 5000}}));
    }

    // A statement that fails undoes the whole staging, the emptying of the table included.
    void failureLeavesTableAsItWas() {
        TTempDatabase db(true);
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists_move (Title) VALUES ('earlier transfer')"));
        // A temporary trigger aborts the insert of Dune, the seventh fixture row, partway through
        // staging.
        db.DB().ExecuteDirect(QStringLiteral("CREATE TEMP TRIGGER refuse_dune BEFORE INSERT ON Lists_move WHEN "
                                             "NEW.Title = 'Dune' BEGIN SELECT RAISE(ABORT, 'no dunes'); END"));
        // The failed insert reaches the caller as EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Stage(db, SheetFiles::Fixture(QStringLiteral("xlsx")), FullMask, 2));
        // The six rows inserted before Dune are gone too, and the earlier row is back.
        QCOMPARE(Staged(db), QStringList{QStringLiteral("earlier transfer|NULL|NULL|NULL|NULL|NULL")});
    }

    void startRow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("two") << QStringLiteral("2") << 2;
        QTest::newRow("blanks around") << QStringLiteral(" 3 ") << 3;
        // A number too large for int is clamped to INT_MAX rather than refused.
        QTest::newRow("beyond any sheet") << QStringLiteral("99999999999") << INT_MAX;
    }

    void startRow() {
        QFETCH(QString, text);
        QFETCH(int, row);
        QCOMPARE(TSheetStaging::StartRow(text), row);
    }

    void badStartRow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        QTest::newRow("letters") << QStringLiteral("два") << QStringLiteral("«два» не является целым числом");
        // A decimal comma makes the text not a whole number.
        QTest::newRow("fraction") << QStringLiteral("2,5") << QStringLiteral("«2,5» не является целым числом");
        // Empty text is quoted as empty guillemets in the message.
        QTest::newRow("empty") << QString() << QStringLiteral("«» не является целым числом");
        // Zero and negatives parse as numbers but fail the lower bound of 1, and the message
        // quotes the text as typed.
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("не меньше 1, а указано «0»");
        QTest::newRow("negative") << QStringLiteral("-4") << QStringLiteral("не меньше 1, а указано «-4»");
    }

    // A start row that is not a whole number from 1 on is refused with a message.
    void badStartRow() {
        QFETCH(QString, text);
        QFETCH(QString, says);
        try {
            TSheetStaging::StartRow(text);
            QFAIL("the start row was taken");
        } catch (const ESpreadsheetError& e) {
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
    }
};

TOMELOG_REGISTER_TEST(TestSheetStaging)
#include "TestSheetStaging.moc"
