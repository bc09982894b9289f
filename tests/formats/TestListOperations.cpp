/*
 * Tests ListOperations as it moves book lists between XML list files, a TIDList and the Lists
 * table of a temporary database. The helpers read Lists back in ROWID order, read a file through
 * TXMLList, and count empty name parts against NULL ones, so that each test can check storage and
 * content together. roundTrip goes file to table to file, fillFromIDs goes from the editor's list
 * to the table, and failedSaveKeepsOldFile forces a write to fail under a file size limit. Every
 * test opens its own database.
 */
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "TempDatabase.h"
#include "TestRegistry.h"

#include "formats/booklist/IDList.h"
#include "formats/booklist/ListDocument.h"
#include "formats/booklist/ListOperations.h"
#include "formats/booklist/XMLList.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using TBooks = QList<ListBookRec>;
// Needed so TBooks can serve as a QTest data column and in QFETCH.
Q_DECLARE_METATYPE(TBooks)

namespace {

// The rows of Lists in stored order; NULL reads as empty text.
TBooks ListsRows(TTempDatabase& db) {
    TDataSet rows(db.DB());
    rows.SetSQL(QStringLiteral("SELECT Title, LName, FName, PName FROM Lists ORDER BY ROWID"));
    rows.Open();
    TBooks books;
    for (rows.First(); !rows.Eof(); rows.Next())
        books.append({rows.FieldByName(u"Title"_s).AsString(), rows.FieldByName(u"LName"_s).AsString(),
                      rows.FieldByName(u"FName"_s).AsString(), rows.FieldByName(u"PName"_s).AsString()});
    return books;
}

// Open must come before walking the books, and Close follows once every book has been read.
TBooks ReadFile(const QString& path) {
    TXMLList list(path);
    TBooks books;
    list.Open();
    for (list.First(); !list.Eof(); list.Next())
        books.append(list.ReadBook());
    list.Close();
    return books;
}

// Counts empty surnames, given names and patronymics, not titles. Compared with NullParts, it
// checks that every empty name part was stored as NULL and none as empty text.
int EmptyParts(const TBooks& books) {
    int count = 0;
    for (const ListBookRec& book : books)
        count += int(book.LName.isEmpty()) + int(book.FName.isEmpty()) + int(book.PName.isEmpty());
    return count;
}

int NullParts(TTempDatabase& db) {
    // Sums, in one query, the NULL counts of the three name columns.
    return db
        .Scalar(QStringLiteral("SELECT count(*) FILTER (WHERE LName IS NULL) + count(*) FILTER (WHERE FName IS "
                               "NULL) + count(*) FILTER (WHERE PName IS NULL) FROM Lists"))
        .toInt();
}

} // namespace

class TestListOperations : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<TBooks>("books");
        QTest::newRow("empty list") << QStringLiteral("Пустой") << TBooks{};
        QTest::newRow("full authors") << QStringLiteral("Классика")
                                      << TBooks{{u"Война и мир"_s, u"Толстой"_s, u"Лев"_s, u"Николаевич"_s},
                                                {u"Идиот"_s, u"Достоевский"_s, u"Фёдор"_s, u"Михайлович"_s}};
        QTest::newRow("surname only") << QStringLiteral("Фамилии")
                                      << TBooks{{u"Мастер и Маргарита"_s, u"Булгаков"_s, u""_s, u""_s}};
        QTest::newRow("no author") << QStringLiteral("Без автора")
                                   << TBooks{{u"Слово о полку Игореве"_s, u""_s, u""_s, u""_s}};
        QTest::newRow("escaping") << QStringLiteral("a \"b\" & <c> 'd'")
                                  << TBooks{{u"\"Кавычки\" & <теги> 'апостроф'"_s, u"O'Brien"_s, u"a&b"_s, u"<x>"_s},
                                            {u"'); DROP TABLE Lists; --"_s, u"\""_s, u"'"_s, u">"_s}};
        QTest::newRow("empty title") << QStringLiteral("Без названия") << TBooks{{u""_s, u"Автор"_s, u""_s, u""_s}};
        QTest::newRow("same book twice") << QStringLiteral("Дважды")
                                         << TBooks{{u"Книга"_s, u"Автор"_s, u""_s, u""_s},
                                                   {u"Книга"_s, u"Автор"_s, u""_s, u""_s}};
    }

    // A list file goes into Lists with NULL for absent name parts and comes back out of it unchanged.
    void roundTrip() {
        QFETCH(QString, title);
        QFETCH(TBooks, books);
        TTempDatabase db(true);
        const QString source = QDir(db.Folder()).filePath(QStringLiteral("list0.xml"));
        const QString copy = QDir(db.Folder()).filePath(QStringLiteral("list1.xml"));
        TListDocument::FromBooks(title, books).Save(source);
        // This earlier row is not among the expected rows, so the fill must replace the old
        // contents of Lists.
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists (Title) VALUES ('прежняя строка')"));

        TXMLList list(source);
        ListOperations::FillListsFromFile(list);
        // The fill leaves the list file closed.
        QVERIFY(!list.IsOpen());
        QCOMPARE(ListsRows(db), books);
        QCOMPARE(NullParts(db), EmptyParts(books));

        // Writes the current contents of Lists under the given title, and reading the copy back
        // must give the original books.
        ListOperations::SaveListFile(title, copy);
        QCOMPARE(TXMLList(copy).Title(), title);
        QCOMPARE(ReadFile(copy), books);
    }

    void fillFromIDs_data() {
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<TBooks>("expected");
        const ListBookRec a{u"А"_s, u"Пушкин"_s, u""_s, u""_s};
        const ListBookRec b{u"Б \"x\" & <y>"_s, u""_s, u""_s, u""_s};
        const ListBookRec c{u"В"_s, u"Гоголь"_s, u"Николай"_s, u"Васильевич"_s};
        QTest::newRow("all live") << QStringList{} << TBooks{a, b, c};
        QTest::newRow("middle deleted") << QStringList{u"b"_s} << TBooks{a, c};
        QTest::newRow("all deleted") << QStringList{u"a"_s, u"b"_s, u"c"_s} << TBooks{};
    }

    // Lists holds exactly the live entries in order, and the work is committed retaining the transaction.
    void fillFromIDs() {
        QFETCH(QStringList, deleted);
        QFETCH(TBooks, expected);
        TTempDatabase db(true);
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists (Title) VALUES ('прежняя строка')"));
        TIDList ids;
        // IDs 3, 0 and 7; b uses 0, which Add accepts like any other.
        ids.Add(u"a"_s, u"А"_s, 3, u"Пушкин"_s, u""_s, u""_s);
        ids.Add(u"b"_s, u"Б \"x\" & <y>"_s, 0, u""_s, u""_s, u""_s);
        ids.Add(u"c"_s, u"В"_s, 7, u"Гоголь"_s, u"Николай"_s, u"Васильевич"_s);
        for (const QString& name : deleted)
            ids.Delete(name);
        ListOperations::FillListsFromIDs(ids);
        QCOMPARE(ListsRows(db), expected);
        QCOMPARE(NullParts(db), EmptyParts(expected));
        // The rows are still there after the rollback, which shows FillListsFromIDs has already
        // committed its work.
        db.DB().Rollback();
        QCOMPARE(ListsRows(db), expected);
    }

    // A failed write raises the file error and leaves the old list whole.
    void failedSaveKeepsOldFile() {
        TTempDatabase db(true);
        const QString folder = QDir(db.Folder()).filePath(QStringLiteral("Lists"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("list0.xml"));
        TListDocument::FromBooks(QStringLiteral("Старое"), {{u"Старая"_s, u""_s, u""_s, u""_s}}).Save(path);
        const QByteArray old = FileBytes::Read(path);
        QStringList rows;
        // 2000 rows make the new file far larger than the old one.
        for (int i = 0; i < 2000; ++i)
            rows.append(QStringLiteral("('Книга %1','Автор','Имя',NULL)").arg(i));
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists (Title, LName, FName, PName) VALUES ") +
                              rows.join(u','));
        try {
            // Caps files at the old file's length while this object lives, so the save of the
            // larger list must fail with EFileError.
            const TFileSizeLimit limit(rlim_t(old.size()));
            ListOperations::SaveListFile(QStringLiteral("Новое"), path);
            QFAIL("no exception");
        } catch (const EFileError&) {
        }
        QCOMPARE(FileBytes::Read(path), old);
        // Hidden files are listed too, so no temporary or partial file may remain beside
        // list0.xml.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"list0.xml"_s});
    }
};

TOMELOG_REGISTER_TEST(TestListOperations)
#include "TestListOperations.moc"
