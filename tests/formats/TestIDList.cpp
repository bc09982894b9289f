/*
 * Tests TIDList, the ordered list of named book entries that the list editor builds, and the SQL
 * text it renders from them. The helpers in the unnamed namespace turn a short step string into
 * one Add, Delete or Reorder call, and read names and IDs back by index. This lets each data row
 * state only its steps and the end state they should leave. The cases cover refusing a repeated
 * library ID, deleting in place, reordering by names, quoting literals, the error for a missing
 * name, and lookups by name or ID. Each test builds its own list, so no state carries over between
 * rows.
 */
#include "TestRegistry.h"

#include "formats/booklist/IDList.h"
#include "formats/booklist/ItemNotFound.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A step on the list: "+name:id" adds the book named after the entry, "-name" deletes, "=a,b" reorders.
void Apply(TIDList& list, const QString& step) {
    // The first character only picks the action. For "+a:3" the body is "a:3", and for a bare "="
    // it is empty.
    const QString body = step.mid(1);
    if (step.startsWith(u'+')) {
        const QString name = body.section(u':', 0, 0);
        // For "+a:3" this adds name "a", title "T a", ID 3 and surname "L a", with no given name
        // or patronymic. A step with no colon gets ID 0, because the empty section converts to 0.
        list.Add(name, QStringLiteral("T ") + name, body.section(u':', 1).toInt(), QStringLiteral("L ") + name,
                 QString(), QString());
    } else if (step.startsWith(u'-')) {
        list.Delete(body);
    } else {
        // Splitting an empty string would give one empty name rather than none. The empty list is
        // passed instead, so "=" clears the list, as the "reorder to nothing" and "clear then add"
        // rows expect.
        list.Reorder(body.isEmpty() ? QStringList{} : body.split(u','));
    }
}

// Reads every slot up to Count, deleted ones included, which the data shows as an empty name.
QStringList Names(const TIDList& list) {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names.append(list.Name(i));
    return names;
}

// Deleted slots appear here as -1, so this and Names together show where a deletion left its
// place.
QList<int> IDs(const TIDList& list) {
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.append(list.ID(i));
    return ids;
}

} // namespace

class TestIDList : public QObject {
    Q_OBJECT
private slots:
    void add_data() {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<bool>>("added");
        QTest::newRow("same id twice") << QList<int>{7, 7} << QList<bool>{true, false};
        QTest::newRow("file books twice") << QList<int>{0, 0} << QList<bool>{true, true};
        // Traced: 7, 0 and 8 join; the second 7 is refused; the second 0 joins; the second 8 is
        // refused; 9 joins. The kept IDs are 7, 0, 8, 0, 9.
        QTest::newRow("mixed") << QList<int>{7, 0, 8, 7, 0, 8, 9}
                               << QList<bool>{true, true, true, false, true, false, true};
    }

    // A book picked from the library joins once; books from a file may repeat.
    void add() {
        QFETCH(QList<int>, ids);
        QFETCH(QList<bool>, added);
        TIDList list;
        QList<int> kept;
        for (int i = 0; i < ids.size(); ++i) {
            const QString name = QStringLiteral("n%1").arg(i);
            // Add's result tells whether the entry joined, and only joined entries are expected in
            // IDs below.
            QCOMPARE(list.Add(name, QStringLiteral("Книга"), ids[i], QStringLiteral("Ф"), QString(), QString()),
                     added[i]);
            if (added[i])
                kept.append(ids[i]);
        }
        QCOMPARE(IDs(list), kept);
        // QString() and u""_s compare equal, so the empty given name and patronymic passed to Add
        // match the empty parts here.
        QCOMPARE(list.Item(0), (ListBookRec{u"Книга"_s, u"Ф"_s, u""_s, u""_s}));
    }

    void edit_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("namesSQL");
        QTest::addColumn<QString>("valuesSQL");
        // An empty list renders its names as "()" but its values as an empty string.
        QTest::newRow("empty") << QStringList{} << QStringList{} << QList<int>{} << "()"
                               << "";
        QTest::newRow("one") << QStringList{u"+a:3"_s} << QStringList{u"a"_s} << QList<int>{3} << "('a')"
                             << "('T a','L a',NULL,NULL)";
        // Deleting b leaves its slot with an empty name and ID -1, so c stays at index 2. Both SQL
        // strings skip that slot. The 0 given to c is kept as 0, not taken as deleted.
        QTest::newRow("delete keeps the place")
            << QStringList{u"+a:1"_s, u"+b:2"_s, u"+c:0"_s, u"-b"_s} << QStringList{u"a"_s, u""_s, u"c"_s}
            << QList<int>{1, -1, 0} << "('a','c')"
            << "('T a','L a',NULL,NULL),('T c','L c',NULL,NULL)";
        QTest::newRow("delete all") << QStringList{u"+a:1"_s, u"-a"_s} << QStringList{u""_s} << QList<int>{-1} << "()"
                                    << "";
        // Of two entries named a, the first (ID 1) is deleted, and the second keeps ID 2 at index
        // 1.
        QTest::newRow("delete takes the first of a name")
            << QStringList{u"+a:1"_s, u"+a:2"_s, u"-a"_s} << QStringList{u""_s, u"a"_s} << QList<int>{-1, 2} << "('a')"
            << "('T a','L a',NULL,NULL)";
        QTest::newRow("reorder") << QStringList{u"+a:1"_s, u"+b:2"_s, u"+c:3"_s, u"=c,a,b"_s}
                                 << QStringList{u"c"_s, u"a"_s, u"b"_s} << QList<int>{3, 1, 2} << "('c','a','b')"
                                 << "('T c','L c',NULL,NULL),('T a','L a',NULL,NULL),('T b','L b',NULL,NULL)";
        // "x" is unknown, the trailing comma yields an empty name, and the deleted b slot is not
        // in the order. All three are dropped, and deleted slots vanish rather than keep their
        // place.
        QTest::newRow("reorder drops deleted and unknown")
            << QStringList{u"+a:1"_s, u"+b:2"_s, u"+c:3"_s, u"-b"_s, u"=c,x,a,"_s} << QStringList{u"c"_s, u"a"_s}
            << QList<int>{3, 1} << "('c','a')"
            << "('T c','L c',NULL,NULL),('T a','L a',NULL,NULL)";
        // Naming a twice gives two copies of entry a, both with ID 1. The unnamed b drops out.
        QTest::newRow("reorder with a name twice") << QStringList{u"+a:1"_s, u"+b:2"_s, u"=a,a"_s}
                                                   << QStringList{u"a"_s, u"a"_s} << QList<int>{1, 1} << "('a','a')"
                                                   << "('T a','L a',NULL,NULL),('T a','L a',NULL,NULL)";
        QTest::newRow("reorder to nothing") << QStringList{u"+a:1"_s, u"="_s} << QStringList{} << QList<int>{} << "()"
                                            << "";
        // Single quotes are doubled inside the literals, while double quotes pass through
        // unchanged.
        QTest::newRow("quotes doubled") << QStringList{u"+O'Brien \"x\":5"_s} << QStringList{u"O'Brien \"x\""_s}
                                        << QList<int>{5} << "('O''Brien \"x\"')"
                                        << "('T O''Brien \"x\"','L O''Brien \"x\"',NULL,NULL)";
        // After "=" empties the list, ID 1 is accepted again under the new name c.
        QTest::newRow("clear then add") << QStringList{u"+a:1"_s, u"+b:2"_s, u"="_s, u"+c:1"_s} << QStringList{u"c"_s}
                                        << QList<int>{1} << "('c')"
                                        << "('T c','L c',NULL,NULL)";
    }

    // Adding, deleting and reordering as the list editor does, and the SQL the editor builds from the result.
    void edit() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, ids);
        QFETCH(QString, namesSQL);
        QFETCH(QString, valuesSQL);
        TIDList list;
        for (const QString& step : steps)
            Apply(list, step);
        QCOMPARE(Names(list), names);
        QCOMPARE(IDs(list), ids);
        QCOMPARE(list.NamesSQL(), namesSQL);
        QCOMPARE(list.ValuesSQL(), valuesSQL);
    }

    void values_data() {
        QTest::addColumn<ListBookRec>("book");
        QTest::addColumn<QString>("row");
        QTest::newRow("full author") << ListBookRec{u"Идиот"_s, u"Достоевский"_s, u"Фёдор"_s, u"Михайлович"_s}
                                     << "('Идиот','Достоевский','Фёдор','Михайлович')";
        QTest::newRow("surname only") << ListBookRec{u"Мастер"_s, u"Булгаков"_s, u""_s, u""_s}
                                      << "('Мастер','Булгаков',NULL,NULL)";
        // Empty surname, given name and patronymic each become NULL, while the title stays a
        // quoted literal.
        QTest::newRow("no author") << ListBookRec{u"Слово"_s, u""_s, u""_s, u""_s} << "('Слово',NULL,NULL,NULL)";
        QTest::newRow("empty title stays text") << ListBookRec{u""_s, u"Л"_s, u""_s, u"П"_s} << "('','Л',NULL,'П')";
        QTest::newRow("quotes and markup") << ListBookRec{u"'a' \"b\" & <c>"_s, u"д'Артаньян"_s, u"'"_s, u"''"_s}
                                           << "('''a'' \"b\" & <c>','д''Артаньян','''','''''')";
        // The apostrophe is doubled, so the whole text stays inside the one literal and the rest
        // reads as data.
        QTest::newRow("statement breakers") << ListBookRec{u"a'); DROP TABLE Lists; --"_s, u""_s, u""_s, u""_s}
                                            << "('a''); DROP TABLE Lists; --',NULL,NULL,NULL)";
    }

    // Values reach the SQL only as literals: empty name parts as NULL, the title always as text.
    void values() {
        QFETCH(ListBookRec, book);
        QFETCH(QString, row);
        TIDList list;
        QVERIFY(list.Add(QStringLiteral("x"), book.Title, 4, book.LName, book.FName, book.PName));
        QCOMPARE(list.ValuesSQL(), row);
    }

    // Deleting a name the list does not hold says which, and changes nothing.
    void deleteMissing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << "Нет такой";
        // Lookup by name is case-sensitive: "A" does not match the entry "a".
        QTest::newRow("case differs") << "A";
        QTest::newRow("quotes") << "\"q\" 'r' %1";
    }

    void deleteMissing() {
        QFETCH(QString, name);
        TIDList list;
        QVERIFY(list.Add(QStringLiteral("a"), QStringLiteral("T"), 1, QString(), QString(), QString()));
        try {
            list.Delete(name);
            QFAIL("no exception");
        } catch (const EItemNotFound& e) {
            // The expected message embeds the name verbatim inside double quotes, including its
            // own quotes and percent sign.
            QCOMPARE(e.message(), QStringLiteral("Item \"%1\" not found").arg(name));
            QCOMPARE(e.className(), QStringLiteral("EItemNotFound"));
        }
        // A failed Delete leaves both names and IDs as they were.
        QCOMPARE(Names(list), QStringList{u"a"_s});
        QCOMPARE(IDs(list), QList<int>{1});
    }

    void lookUps() {
        TIDList list;
        list.Add(QStringLiteral("a"), QString(), 5, QString(), QString(), QString());
        list.Add(QStringLiteral("b"), QString(), 0, QString(), QString(), QString());
        list.Add(QStringLiteral("b"), QString(), 0, QString(), QString(), QString());
        // Two entries share the name b, and the index of the first one is returned.
        QCOMPARE(list.IndexOfName(QStringLiteral("b")), 1);
        QCOMPARE(list.IndexOfName(QStringLiteral("B")), -1);
        QCOMPARE(list.IndexOfID(5), 0);
        // ID 0 is found like any other ID, at the first entry holding it.
        QCOMPARE(list.IndexOfID(0), 1);
        QCOMPARE(list.IndexOfID(6), -1);
        list.Clear();
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.IndexOfID(5), -1);
        // Clear forgets IDs too, so 5 may join again.
        QVERIFY(list.Add(QStringLiteral("a"), QString(), 5, QString(), QString(), QString()));
    }
};

TOMELOG_REGISTER_TEST(TestIDList)
#include "TestIDList.moc"
