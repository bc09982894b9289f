/*
 * Checks the byte bounds the import puts on each text value of a source. Every data row of
 * boundsOfEachValue builds the same two-book source and then runs one UPDATE that makes a single
 * value of book 2, its author or its plan long. The import must then refuse that row, count it,
 * name it in RefusedNamed and bring in everything else. The bounds are measured in UTF-8 bytes,
 * whether the value is text or a blob. manyRefusedRows checks that all refused rows are counted
 * while the named list stops at RefusedNamedMax.
 */
#include "SourceFile.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/DatabaseImport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Values of a source longer than the program reads: their row is left out and named, the rest comes in.
class TestImportBounds : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    // A new folder per test, so each test writes its own source file.
    std::unique_ptr<QTemporaryDir> FDir;

    // Path of the source inside this test's folder.
    QString SourcePath() const { return FDir->filePath(QStringLiteral("source.sqlite")); }

    // A text of exactly that many bytes: "x" repeated, or "ж" (two bytes each) when letters is set.
    static QString Text(int bytes, bool letters = false) {
        // Builds an SQL expression rather than a literal. hex(zeroblob(n)) yields 2n '0' digits,
        // substr keeps the needed count, and replace turns each digit into a letter. For example,
        // Text(4, true) keeps "00", which becomes "жж", 4 bytes. Text(65538, true) gives 32769
        // letters.
        const QString digits = u"substr(hex(zeroblob(%1)), 1, %2)"_s.arg(bytes).arg(letters ? bytes / 2 : bytes);
        return letters ? QStringLiteral("replace(%1, '0', 'ж')").arg(digits)
                       : QStringLiteral("replace(%1, '0', 'x')").arg(digits);
    }

private slots:
    // A fresh open database for each test function.
    void init() {
        FDb = std::make_unique<TTempDatabase>(true);
        FDir = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        FDb.reset();
        FDir.reset();
    }

    // Book 1 is ordinary; book 2 (by author 2) has a plan and a journal entry; update makes one value of it long.
    void boundsOfEachValue_data() {
        QTest::addColumn<QString>("update");
        // Books and plans the import added from the source.
        QTest::addColumn<int>("booksAdded");
        QTest::addColumn<int>("plansAdded");
        // What RowsSkipped reports.
        QTest::addColumn<int>("skipped");
        // The one refused row the summary should name; empty when nothing is refused.
        QTest::addColumn<QString>("named");
        // The longest title or comment in the library afterwards, in bytes.
        QTest::addColumn<int>("longest");
        // Both helpers only touch row 2, so book 1 and its author always stay ordinary.
        const auto book = [](const QString& column, const QString& value) {
            return QStringLiteral("UPDATE Books SET %1 = %2 WHERE ROWID = 2").arg(column, value);
        };
        const auto author = [](const QString& column, const QString& value) {
            return QStringLiteral("UPDATE Authors SET %1 = %2 WHERE ROWID = 2").arg(column, value);
        };
        // The refusal message, filled with the value's name, its length and the bound, all in
        // bytes.
        const QString over = u"книга № 2: %1 длиной %2 байт (допустимо до %3)"_s;
        const QString title = QStringLiteral("название"), comment = QStringLiteral("комментарий");
        // name is the bound for titles, names and ratings, and text the bound for comments.
        // ordinary is the UTF-8 length of "Война и мир": 5×2+1+2+1+3×2 = 20 bytes.
        const int name = 65536, text = 1048576, ordinary = 20;
        QTest::newRow("title at its bound") << book(u"Title"_s, Text(name)) << 2 << 2 << 0 << QString() << name;
        // One byte over the bound: book 2 is left out, so 1 book and 1 plan arrive, and
        // RowsSkipped is 2.
        QTest::newRow("title a byte over")
            << book(u"Title"_s, Text(name + 1)) << 1 << 1 << 2 << over.arg(title).arg(name + 1).arg(name) << ordinary;
        // Only 32769 characters, but 65538 bytes; the length is counted in bytes, so the value is
        // refused.
        QTest::newRow("title over in two-byte letters") << book(u"Title"_s, Text(name + 2, true)) << 1 << 1 << 2
                                                        << over.arg(title).arg(name + 2).arg(name) << ordinary;
        // A 70000-byte blob is measured like text and refused.
        QTest::newRow("title a blob over") << book(u"Title"_s, u"zeroblob(70000)"_s) << 1 << 1 << 2
                                           << over.arg(title).arg(70000).arg(name) << ordinary;
        QTest::newRow("surname over") << author(u"LName"_s, Text(name + 1)) << 1 << 1 << 2
                                      << over.arg(u"фамилия автора"_s).arg(name + 1).arg(name) << ordinary;
        QTest::newRow("given name over") << author(u"FName"_s, Text(name + 1)) << 1 << 1 << 2
                                         << over.arg(u"имя автора"_s).arg(name + 1).arg(name) << ordinary;
        QTest::newRow("patronymic over") << author(u"PName"_s, Text(name + 1)) << 1 << 1 << 2
                                         << over.arg(u"отчество автора"_s).arg(name + 1).arg(name) << ordinary;
        QTest::newRow("rating over") << book(u"Rating"_s, Text(name + 1)) << 1 << 1 << 2
                                     << over.arg(u"оценка"_s).arg(name + 1).arg(name) << ordinary;
        // A comment of exactly the bound comes in whole, so the longest value afterwards is
        // 1048576 bytes.
        QTest::newRow("comment at its bound") << book(u"Comment"_s, Text(text)) << 2 << 2 << 0 << QString() << text;
        QTest::newRow("comment a byte over") << book(u"Comment"_s, Text(text + 1)) << 1 << 1 << 2
                                             << over.arg(comment).arg(text + 1).arg(text) << ordinary;
        // A long wish-list name drops only that plan: both books and their journal entries still
        // come, with 1 plan added and nothing skipped.
        QTest::newRow("wish-list name over")
            << u"UPDATE WishList SET WLName = %1 WHERE BookID = 2"_s.arg(Text(name + 1)) << 2 << 1 << 0
            << u"план в строке 2 таблицы WishList: название списка длиной 65537 байт (допустимо до 65536)"_s
            << ordinary;
    }

    void boundsOfEachValue() {
        QFETCH(QString, update);
        QFETCH(int, booksAdded);
        QFETCH(int, plansAdded);
        QFETCH(int, skipped);
        QFETCH(QString, named);
        QFETCH(int, longest);
        {
            TSourceFile source(SourcePath());
            // Book 1 gets a rating. Book 2 gets a rating, a comment and an author with all three
            // names, so each of its columns can be made long.
            const qint64 first = source.Book(u"Война и мир"_s, source.Author(u"Толстой"_s), u"5"_s);
            const qint64 second =
                source.Book(u"Книга"_s, source.Author(u"Автор"_s, u"Имя"_s, u"Отчество"_s), u"4"_s, u"Заметка"_s);
            // The UPDATEs and expected messages name row 2 and book № 2, so the ROWIDs must come
            // out as 1 and 2.
            QVERIFY(first == 1 && second == 2);
            QVERIFY(source.Plan(first, u"Лето"_s) > 0);
            QVERIFY(source.Plan(second, u"Лето"_s) > 0);
            // One journal entry per book, the second without an end date; JournalAdded therefore
            // equals booksAdded.
            QVERIFY(source.Entry(first, 2451544.5, 2451545.5) > 0);
            QVERIFY(source.Entry(second, 2451546.5, QVariant()) > 0);
            // Shows SQLite's error if the UPDATE itself fails.
            QVERIFY2(source.Exec(update), qPrintable(source.Error()));
        }
        TDatabaseImport importer(SourcePath());
        const TDatabaseImportResult result = importer.Run();
        QCOMPARE(result.BooksAdded, booksAdded);
        QCOMPARE(result.PlansAdded, plansAdded);
        QCOMPARE(result.JournalAdded, booksAdded);
        QCOMPARE(result.RowsSkipped(), skipped);
        // Exactly one row is refused whenever a message is expected.
        QCOMPARE(result.RowsRefused, named.isEmpty() ? 0 : 1);
        QCOMPARE(result.RefusedNamed, named.isEmpty() ? QStringList() : QStringList{named});
        QCOMPARE(FDb->CommittedCount(QStringLiteral("Books")), booksAdded);
        // A value at its bound comes in whole.
        QCOMPARE(FDb->Scalar(u"SELECT max(max(length(CAST(Title AS BLOB))), coalesce(max(length(CAST(Comment AS "
                             u"BLOB))), 0)) FROM Books"_s)
                     .toInt(),
                 longest);
    }

    // Every refused row is counted; the summary names only the first few.
    void manyRefusedRows() {
        {
            TSourceFile source(SourcePath());
            // A recursive CTE inserts 8 books, each titled with its number followed by 70000 'x',
            // which is 70001 bytes and over the 65536 bound.
            QVERIFY(source.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                                               "< 8) INSERT INTO Books (Title) SELECT i || %1 FROM n")
                                    .arg(Text(70000))));
            // One short book, which is the only one expected to arrive.
            QVERIFY(source.Book(u"Короткая"_s) > 0);
        }
        TDatabaseImport importer(SourcePath());
        const TDatabaseImportResult result = importer.Run();
        QCOMPARE(result.BooksAdded, 1);
        // All eight refused rows are counted, though only RefusedNamedMax of them are named.
        QCOMPARE(result.RowsRefused, 8);
        QCOMPARE(result.RefusedNamed.size(), TDatabaseImportResult::RefusedNamedMax);
        // Naming follows source order, so the first name is book 1's.
        QCOMPARE(result.RefusedNamed.first(), u"книга № 1: название длиной 70001 байт (допустимо до 65536)"_s);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("Books")), 1);
    }
};

TOMELOG_REGISTER_TEST(TestImportBounds)
#include "TestImportBounds.moc"
