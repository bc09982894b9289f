#include "FoldedRows.h"
#include "TestRegistry.h"
#include "storage/Connection.h"
#include "storage/DataSet.h"
#include "storage/RowCondition.h"
#include "storage/TomeError.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using FoldedRows::Ids;

// Rows filtered (and sorted) in memory against SQLite's WHERE (and ORDER BY lower(column)) on the same connection:
// the same rows in the same order for Russian texts, case, ё, wildcards, numbers stored as text, NULLs and ties.
class TestDataSetFilter : public QObject {
    Q_OBJECT

    // More rows than the first screen of a read in steps, so rows are still coming in when the filter starts.
    static constexpr int Rows = 700;
    QTemporaryDir FDir;
    std::unique_ptr<TConnection> FDb;

    static constexpr const char* Select = "SELECT T.ROWID AS ROWID, Title, Mixed, Num, Stars, "
                                          "RTRIM(Lname || ' ' || Coalesce(Fname, '')) AS Name "
                                          "FROM T LEFT JOIN A ON T.AuthorID = A.ROWID ";

    using Conditions = std::function<std::vector<TRowCondition>()>;
    struct Case {
        const char* Name;
        QString Where;
        Conditions Tests;
    };

    static QList<Case> Cases() {
        using C = TRowCondition;
        return {
            {"title contains ЕЖ (case, ё)", u"WHERE Title LIKE '%ЕЖ%'"_s,
             [] { return std::vector<C>{C::Like(u"Title"_s, u"%ЕЖ%"_s)}; }},
            {"title with one-letter wildcard", u"WHERE Title LIKE 'в_йна%'"_s,
             [] { return std::vector<C>{C::Like(u"Title"_s, u"в_йна%"_s)}; }},
            {"name contains толст, NULL names out", u"WHERE Name LIKE '%ТОЛСТ%'"_s,
             [] { return std::vector<C>{C::Like(u"Name"_s, u"%ТОЛСТ%"_s)}; }},
            {"numbers matched as their text", u"WHERE Mixed LIKE '%.5%'"_s,
             [] { return std::vector<C>{C::Like(u"Mixed"_s, u"%.5%"_s)}; }},
            {"text column equal to a number", u"WHERE Stars = 3"_s,
             [] { return std::vector<C>{C::Equals(u"Stars"_s, u"3"_s)}; }},
            {"any of two ratings or none", u"WHERE (Stars in (1,2) OR Stars IS NULL)"_s,
             [] {
                 return std::vector<C>{
                     C::AnyOf({C::Equals(u"Stars"_s, u"1"_s), C::Equals(u"Stars"_s, u"2"_s), C::IsNull(u"Stars"_s)})};
             }},
            {"number between two bounds", u"WHERE Num >= 2459005.5 AND Num <= 2459010.5"_s,
             [] {
                 return std::vector<C>{C::AtLeast(u"Num"_s, 2459005.5), C::AtMost(u"Num"_s, 2459010.5)};
             }},
            {"text above every number", u"WHERE Mixed >= 5"_s,
             [] { return std::vector<C>{C::AtLeast(u"Mixed"_s, 5)}; }},
            {"text not below a number", u"WHERE Mixed <= 5"_s, [] { return std::vector<C>{C::AtMost(u"Mixed"_s, 5)}; }},
            {"all of, or another", u"WHERE ((Num >= 2459008 AND Stars IS NULL) OR (Mixed >= 10))"_s,
             [] {
                 return std::vector<C>{C::AnyOf(
                     {C::AllOf({C::AtLeast(u"Num"_s, 2459008), C::IsNull(u"Stars"_s)}), C::AtLeast(u"Mixed"_s, 10)})};
             }},
            {"title and name", u"WHERE Title LIKE '%и%' AND Name LIKE '%ёлкин%'"_s,
             [] {
                 return std::vector<C>{C::Like(u"Title"_s, u"%и%"_s), C::Like(u"Name"_s, u"%ёлкин%"_s)};
             }},
            {"no rows", u"WHERE Title LIKE '%zzz%'"_s, [] { return std::vector<C>{C::Like(u"Title"_s, u"%zzz%"_s)}; }},
        };
    }

    std::unique_ptr<TDataSet> Query(const QString& sql) { return FoldedRows::Query(*FDb, u"Filter"_s, sql); }

    // The ids as SQLite itself gives them.
    QList<qint64> BySQL(const QString& where, const QString& field, bool descending) {
        QString sql = QString::fromLatin1(Select) + where;
        if (!field.isEmpty())
            sql += QStringLiteral(" ORDER BY lower(%1) %2").arg(field, descending ? u"DESC"_s : u"ASC"_s);
        return FoldedRows::ReadIds(*FDb, u"Filter"_s, sql);
    }

private slots:
    void init() {
        FDb = std::make_unique<TConnection>();
        FDb->SetDatabaseName(FDir.filePath(QStringLiteral("filter.sqlite")));
        FDb->Open();
        FoldedRows::Fill(*FDb, Rows, u"Stars CHAR"_s, u"Вайна"_s);
    }
    void cleanup() { FDb.reset(); }

    void sameRowsAsSQL_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("descending");
        const QList<Case> cases = Cases();
        for (int which = 0; which < cases.size(); ++which) {
            const QByteArray name = cases[which].Name;
            QTest::newRow((name + ", read order").constData()) << which << QString() << false;
            QTest::newRow((name + ", titles ascending").constData()) << which << u"Title"_s << false;
            QTest::newRow((name + ", names descending").constData()) << which << u"Name"_s << true;
        }
    }
    void sameRowsAsSQL() {
        QFETCH(int, which);
        QFETCH(QString, field);
        QFETCH(bool, descending);
        const Case test = Cases().at(which);
        const QList<qint64> expected = BySQL(test.Where, field, descending);
        // Filtered from the start, the rest of the rows tested as they come in.
        auto q = Query(QString::fromLatin1(Select));
        q->SetSortOrder(field, descending);
        q->SetRowFilter(test.Tests());
        q->Open();
        q->ReadAll();
        QCOMPARE(Ids(*q), expected);
        // Filtered once open, while rows are still to read, then the filter taken away again.
        auto later = Query(QString::fromLatin1(Select));
        later->Open();
        QVERIFY(later->Reading());
        later->SetSortOrder(field, descending);
        later->SetRowFilter(test.Tests());
        later->ReadAll();
        QCOMPARE(Ids(*later), expected);
        later->SetRowFilter({});
        QCOMPARE(Ids(*later), BySQL(QString(), field, descending));
    }

    // Writes show at once: a refresh reads the rows again and filters and sorts them anew.
    void refreshFiltersTheNewRows() {
        auto q = Query(QString::fromLatin1(Select));
        q->SetSortOrder(u"Title"_s, false);
        q->SetRowFilter({TRowCondition::Like(u"Title"_s, u"%ВОЙН%"_s)});
        q->Open();
        FDb->ExecuteDirect(u"UPDATE T SET Title = 'Мир' WHERE ROWID = 20"_s);
        FDb->ExecuteDirect(u"INSERT INTO T (ROWID, Title) VALUES (1000, 'ААА война')"_s);
        FDb->Commit();
        q->RefreshIfStale();
        const QList<qint64> ids = Ids(*q);
        QCOMPARE(ids, BySQL(u"WHERE Title LIKE '%войн%'"_s, u"Title"_s, false));
        QCOMPARE(ids.first(), 1000);
        QVERIFY(!ids.contains(20));
    }

    // A condition on a column the text does not give is refused and the rows shown stay as they were.
    void unknownFieldIsRefused() {
        auto q = Query(QString::fromLatin1(Select));
        q->Open();
        q->ReadAll();
        QVERIFY_THROWS_EXCEPTION(EDataSetError, q->SetRowFilter({TRowCondition::IsNull(u"Nonesuch"_s)}));
        QCOMPARE(q->RecordCount(), Rows);
        auto closed = Query(QString::fromLatin1(Select));
        closed->SetRowFilter({TRowCondition::IsNull(u"Nonesuch"_s)});
        QVERIFY_THROWS_EXCEPTION(EDataSetError, closed->Open());
        QVERIFY(!closed->Active());
        // A new text drops a filter made for the old one.
        closed->SetSQL(QString::fromLatin1(Select));
        closed->Open();
        QVERIFY(closed->RecordCount() > 0);
    }
};

TOMELOG_REGISTER_TEST(TestDataSetFilter)
#include "TestDataSetFilter.moc"
