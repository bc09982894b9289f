/*
 * Imports a small CSV sheet twice into the same database. The second run must add no books or
 * authors, and the tables must keep exactly what the first run added. Import builds throwaway
 * progress widgets for each run and calls TSheetImport with the fixed Mask and "1". Each data row
 * pairs the sheet bytes with the numbers of books and authors the first run should add.
 */
#include "FileBytes.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include "import/ImportProgress.h"
#include "import/SheetImport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The six placeholders match the six comma-separated fields of every sheet row below, in order.
const QString Mask = QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%");

} // namespace

class TestSheetImportTwice : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;

    // The progress widgets live for one run only, and the result is returned by value after they
    // are gone.
    TSheetImport::TResult Import(const QString& path) {
        QProgressBar bar;
        QLabel status;
        QPushButton button;
        TImportProgress progress(&bar, &status, &button);
        return TSheetImport(progress, [] { return true; }).Run(path, Mask, QStringLiteral("1"));
    }

    // Reads a table's row count through the fixture's CommittedCount, so the totals are checked
    // after both runs.
    int Count(const char* table) { return FFixture->Db().CommittedCount(QString::fromLatin1(table)); }

private slots:
    void init() { FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::WorkTables); }

    void cleanup() {
        FFixture->Finish();
        FFixture.reset();
    }

    void sameSheetTwice_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("authors");
        // Rows with no surname expect no author even when a given name is present. Two identical
        // rows make one book, while titles that differ only in case make two.
        QTest::newRow("full names") << QByteArray("Война и мир,Толстой,Лев,Николаевич,5,да\n") << 1 << 1;
        QTest::newRow("surname alone") << QByteArray("Мы,Замятин,,,,\n") << 1 << 1;
        QTest::newRow("no author") << QByteArray("Слово о полку Игореве,,,,3,\n") << 1 << 0;
        QTest::newRow("given name without surname") << QByteArray("Сказки,,Лев,,,\n") << 1 << 0;
        // The staging table's key never matches absent name parts, so both rows reach the library's side.
        QTest::newRow("one book twice in the sheet, no author")
            << QByteArray("Без автора,,,,,\nБез автора,,,,,\n") << 1 << 0;
        QTest::newRow("one book twice in the sheet, surname alone")
            << QByteArray("Дюна,Херберт,,,,\nДюна,Херберт,,,,\n") << 1 << 1;
        QTest::newRow("titles apart only by case") << QByteArray("Оно,Кинг,,,,\nоно,Кинг,,,,\n") << 2 << 1;
        // The title holds a tab and a control character written as escape bytes; the row expects
        // one book and one author all the same.
        QTest::newRow("a tab and a control character in the title")
            << QByteArray("\"Две\tчасти\xC2\x85\",Автор,,,,\n") << 1 << 1;
        QTest::newRow("blanks around the title") << QByteArray("\" Пробелы \",Автор,,,,\n") << 1 << 1;
        QTest::newRow("empty title") << QByteArray(",Автор,,,,\n") << 1 << 1;
    }

    // The second import of the same sheet finds every book and author it brought and adds nothing.
    void sameSheetTwice() {
        QFETCH(QByteArray, sheet);
        QFETCH(int, books);
        QFETCH(int, authors);
        // QTemporaryDir removes the file when the test ends, and both imports read the same path.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("twice.csv"));
        QVERIFY(FileBytes::Write(path, sheet));
        const TSheetImport::TResult first = Import(path);
        QVERIFY(first.Imported);
        QCOMPARE(first.BooksAdded, books);
        QCOMPARE(first.AuthorsAdded, authors);
        // The second run must still report Imported while adding zero books and zero authors.
        const TSheetImport::TResult second = Import(path);
        QVERIFY(second.Imported);
        QCOMPARE(second.BooksAdded, 0);
        QCOMPARE(second.AuthorsAdded, 0);
        // The table totals equal the first run's additions, so nothing was duplicated.
        QCOMPARE(Count("Books"), books);
        QCOMPARE(Count("Authors"), authors);
    }
};

TOMELOG_REGISTER_TEST(TestSheetImportTwice)
#include "TestSheetImportTwice.moc"
