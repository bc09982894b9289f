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

using TBooks = QList<ListBookRec>;
Q_DECLARE_METATYPE(TBooks)

namespace {

// The rows of Lists in stored order; NULL reads as empty text.
TBooks ListsRows(TTempDatabase& db) {
    TDataSet rows(db.DB());
    rows.SetSQL(QStringLiteral("SELECT Title, LName, FName, PName FROM Lists ORDER BY ROWID"));
    rows.Open();
    TBooks books;
    for (rows.First(); !rows.Eof(); rows.Next())
        books.append({rows.FieldByName("Title").AsString(), rows.FieldByName("LName").AsString(),
                      rows.FieldByName("FName").AsString(), rows.FieldByName("PName").AsString()});
    return books;
}

TBooks ReadFile(const QString& path) {
    TXMLList list(path);
    TBooks books;
    list.Open();
    for (list.First(); !list.Eof(); list.Next())
        books.append(list.ReadBook());
    list.Close();
    return books;
}

int EmptyParts(const TBooks& books) {
    int count = 0;
    for (const ListBookRec& book : books)
        count += int(book.LName.isEmpty()) + int(book.FName.isEmpty()) + int(book.PName.isEmpty());
    return count;
}

int NullParts(TTempDatabase& db) {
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
                                      << TBooks{{"Война и мир", "Толстой", "Лев", "Николаевич"},
                                                {"Идиот", "Достоевский", "Фёдор", "Михайлович"}};
        QTest::newRow("surname only") << QStringLiteral("Фамилии")
                                      << TBooks{{"Мастер и Маргарита", "Булгаков", "", ""}};
        QTest::newRow("no author") << QStringLiteral("Без автора") << TBooks{{"Слово о полку Игореве", "", "", ""}};
        QTest::newRow("escaping") << QStringLiteral("a \"b\" & <c> 'd'")
                                  << TBooks{{"\"Кавычки\" & <теги> 'апостроф'", "O'Brien", "a&b", "<x>"},
                                            {"'); DROP TABLE Lists; --", "\"", "'", ">"}};
        QTest::newRow("empty title") << QStringLiteral("Без названия") << TBooks{{"", "Автор", "", ""}};
        QTest::newRow("same book twice") << QStringLiteral("Дважды")
                                         << TBooks{{"Книга", "Автор", "", ""}, {"Книга", "Автор", "", ""}};
    }

    // A list file goes into Lists with NULL for absent name parts and comes back out of it unchanged.
    void roundTrip() {
        QFETCH(QString, title);
        QFETCH(TBooks, books);
        TTempDatabase db(true);
        const QString source = QDir(db.Folder()).filePath(QStringLiteral("list0.xml"));
        const QString copy = QDir(db.Folder()).filePath(QStringLiteral("list1.xml"));
        TListDocument::FromBooks(title, books).Save(source);
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists (Title) VALUES ('прежняя строка')"));

        TXMLList list(source);
        ListOperations::FillListsFromFile(list);
        QVERIFY(!list.IsOpen());
        QCOMPARE(ListsRows(db), books);
        QCOMPARE(NullParts(db), EmptyParts(books));

        ListOperations::SaveListFile(title, copy);
        QCOMPARE(TXMLList(copy).Title(), title);
        QCOMPARE(ReadFile(copy), books);
    }

    void fillFromIDs_data() {
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<TBooks>("expected");
        const ListBookRec a{"А", "Пушкин", "", ""};
        const ListBookRec b{"Б \"x\" & <y>", "", "", ""};
        const ListBookRec c{"В", "Гоголь", "Николай", "Васильевич"};
        QTest::newRow("all live") << QStringList{} << TBooks{a, b, c};
        QTest::newRow("middle deleted") << QStringList{"b"} << TBooks{a, c};
        QTest::newRow("all deleted") << QStringList{"a", "b", "c"} << TBooks{};
    }

    // Lists holds exactly the live entries in order, and the work is committed retaining the transaction.
    void fillFromIDs() {
        QFETCH(QStringList, deleted);
        QFETCH(TBooks, expected);
        TTempDatabase db(true);
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists (Title) VALUES ('прежняя строка')"));
        TIDList ids;
        ids.Add("a", "А", 3, "Пушкин", "", "");
        ids.Add("b", "Б \"x\" & <y>", 0, "", "", "");
        ids.Add("c", "В", 7, "Гоголь", "Николай", "Васильевич");
        for (const QString& name : deleted)
            ids.Delete(name);
        ListOperations::FillListsFromIDs(ids);
        QCOMPARE(ListsRows(db), expected);
        QCOMPARE(NullParts(db), EmptyParts(expected));
        db.DB().Rollback();
        QCOMPARE(ListsRows(db), expected);
    }

    // A failed write raises the file error and leaves the old list whole.
    void failedSaveKeepsOldFile() {
        TTempDatabase db(true);
        const QString folder = QDir(db.Folder()).filePath(QStringLiteral("Lists"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("list0.xml"));
        TListDocument::FromBooks(QStringLiteral("Старое"), {{"Старая", "", "", ""}}).Save(path);
        const QByteArray old = FileBytes::Read(path);
        QStringList rows;
        for (int i = 0; i < 2000; ++i)
            rows.append(QStringLiteral("('Книга %1','Автор','Имя',NULL)").arg(i));
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists (Title, LName, FName, PName) VALUES ") +
                              rows.join(','));
        try {
            const TFileSizeLimit limit(rlim_t(old.size()));
            ListOperations::SaveListFile(QStringLiteral("Новое"), path);
            QFAIL("no exception");
        } catch (const EFileError&) {
        }
        QCOMPARE(FileBytes::Read(path), old);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"list0.xml"});
    }
};

TOMELOG_REGISTER_TEST(TestListOperations)
#include "TestListOperations.moc"
