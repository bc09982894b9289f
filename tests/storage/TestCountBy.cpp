/*
 * Checks the CountBy aggregate against a plain GROUP BY over the same rows of a small table t.
 * Each test gets a fresh temporary database in init, with CountBy registered on its raw handle and
 * t filled, and cleanup drops it. Column collects the first column of a query as text,
 * CountBy::Parse turns one aggregate result back into a key-to-count map, and GroupBy builds the
 * expected map with SQL.
 */
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/CountBy.h"
#include "storage/DataSet.h"

#include <QTest>

using Counts = QMap<qint64, int>;

// The counting aggregate against what GROUP BY gives for the same rows.
class TestCountBy : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;

    QStringList Column(const QString& sql) {
        TDataSet query(FDb->DB());
        query.SetSQL(sql);
        query.Open();
        QStringList values;
        for (int row = 0; row < query.RecordCount(); ++row)
            values << query.Text(row, 0);
        return values;
    }

    Counts GroupBy(const QString& where) {
        TDataSet query(FDb->DB());
        // The IS NOT NULL filter leaves NULL keys out, as the aggregate does, and the caller's
        // condition sits in parentheses so an OR in it cannot widen that filter.
        query.SetSQL(QStringLiteral("SELECT k, COUNT(*) FROM t WHERE k IS NOT NULL AND (%1) GROUP BY k").arg(where));
        query.Open();
        Counts counts;
        for (int row = 0; row < query.RecordCount(); ++row)
            counts.insert(query.LargeInt(row, 0), int(query.LargeInt(row, 1)));
        return counts;
    }

private slots:
    void init() {
        FDb = std::make_unique<TTempDatabase>();
        CountBy::Register(FDb->DB().Handle());
        FDb->DB().ExecuteScript(QStringLiteral(
            "CREATE TABLE t (g INTEGER, k);"
            "INSERT INTO t VALUES (1, 5), (1, 5), (1, -2), (1, NULL), (2, 2460311), (2, 5), (2, 9007199254740993),"
            "(3, NULL);"));
    }

    void cleanup() { FDb.reset(); }

    void countsAsGroupByDoes_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<Counts>("expected");
        QTest::newRow("every row") << "1" << Counts{{5, 3}, {-2, 1}, {2460311, 1}, {9007199254740993, 1}};
        QTest::newRow("one group") << "g = 1" << Counts{{5, 2}, {-2, 1}};
        QTest::newRow("only NULL keys") << "g = 3" << Counts{};
        QTest::newRow("no rows") << "g = 4" << Counts{};
    }

    void countsAsGroupByDoes() {
        QFETCH(QString, where);
        QFETCH(Counts, expected);
        const QStringList result = Column(QStringLiteral("SELECT CountBy(k) FROM t WHERE %1").arg(where));
        // Without GROUP BY the aggregate gives exactly one row, even in the "no rows" case where
        // WHERE keeps nothing.
        QCOMPARE(result.size(), 1);
        QCOMPARE(CountBy::Parse(result[0]), expected);
        QCOMPARE(GroupBy(where), expected);
    }

    // Each group of an outer GROUP BY counts its own keys.
    void eachGroupItsOwn() {
        const QStringList results = Column(QStringLiteral("SELECT CountBy(k) FROM t GROUP BY g ORDER BY g"));
        QCOMPARE(results.size(), 3);
        QCOMPARE(CountBy::Parse(results[0]), (Counts{{5, 2}, {-2, 1}}));
        QCOMPARE(CountBy::Parse(results[1]), (Counts{{2460311, 1}, {5, 1}, {9007199254740993, 1}}));
        // Group 3 holds only NULL keys, and its result reads back as empty text.
        QCOMPARE(results[2], QString());
    }
};

TOMELOG_REGISTER_TEST(TestCountBy)
#include "TestCountBy.moc"
