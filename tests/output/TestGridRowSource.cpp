#include "TempDatabase.h"
#include "TestRegistry.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "output/GridRowSource.h"
#include "storage/Connection.h"
#include "storage/TomeDate.h"

#include <QTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// A grid's cells as the writers read them: the texts the grid shows and the values behind dates and numbers,
// for every way SQLite may hold them, also where the same day comes again in a row or a column.
class TestGridRowSource : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    std::unique_ptr<TDataSet> FQuery;
    std::unique_ptr<TDBGrid> FGrid;

    // Two rows of the same day in two date columns, beside a rating; the second row reads what the first kept.
    void Open(const QString& day, const QString& rating) {
        FQuery = std::make_unique<TDataSet>(FDb->DB());
        const QString row = QStringLiteral("SELECT %1 AS StartDate, %1 AS EndDate, %2 AS Rating").arg(day, rating);
        FQuery->SetSQL(row + QStringLiteral(" UNION ALL ") + row);
        FQuery->Open();
        TGridColumn start = TGridColumn::MakeDate(QStringLiteral("StartDate"), QStringLiteral("Начато"), 62);
        TGridColumn end = TGridColumn::MakeDate(QStringLiteral("EndDate"), QStringLiteral("Закончено"), 87);
        start.Kind = end.Kind = TRowSource::TColumnKind::Date;
        TGridColumn mark = TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65);
        mark.Kind = TRowSource::TColumnKind::Number;
        FGrid = std::make_unique<TDBGrid>();
        FGrid->SetColumns({start, end, mark});
        FGrid->SetDataSet(FQuery.get());
    }

private slots:
    void init() { FDb = std::make_unique<TTempDatabase>(); }

    void cleanup() {
        FGrid.reset();
        FQuery.reset();
        FDb.reset();
        TTomeDate::SetDisplayStyle(TTomeDate::StyleFull);
    }

    void cellsAsTheGridShowsThem_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("dayText");
        QTest::addColumn<std::optional<double>>("dayValue");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("ratingText");
        QTest::addColumn<std::optional<double>>("ratingValue");
        // Whether the cells offer their UTF-8 ready: a day's kept text, a text as read, nothing made from a number.
        QTest::addColumn<bool>("dayBytes");
        QTest::addColumn<bool>("ratingBytes");
        using V = std::optional<double>;
        QTest::newRow("midnight, text rating")
            << u"2460310.5"_s << u"01.01.2024"_s << V(2460310.5) << u"'5'"_s << u"5"_s << V(5) << true << true;
        QTest::newRow("noon as an integer")
            << u"2460310"_s << u"31.12.2023"_s << V(2460310) << u"4"_s << u"4"_s << V(4) << true << false;
        QTest::newRow("NULL") << u"NULL"_s << QString() << V() << u"NULL"_s << QString() << V() << false << false;
        QTest::newRow("day kept as text")
            << u"'2460310.5'"_s << u"01.01.2024"_s << V(2460310.5) << u"'пять'"_s << u"пять"_s << V() << false << true;
        QTest::newRow("no calendar's day")
            << u"1e12"_s << QVariant(1e12).toString() << V(1e12) << u"4.5"_s << u"4.5"_s << V(4.5) << true << false;
        QTest::newRow("text that is no day")
            << u"'вчера'"_s << u"вчера"_s << V() << u"''"_s << QString() << V() << false << true;
    }

    void cellsAsTheGridShowsThem() {
        QFETCH(QString, day);
        QFETCH(QString, dayText);
        QFETCH(std::optional<double>, dayValue);
        QFETCH(QString, rating);
        QFETCH(QString, ratingText);
        QFETCH(std::optional<double>, ratingValue);
        QFETCH(bool, dayBytes);
        QFETCH(bool, ratingBytes);
        Open(day, rating);
        const TGridRowSource rows(*FGrid);
        QCOMPARE(rows.RowCount(), 2);
        for (int row = 0; row < rows.RowCount(); ++row) {
            for (int column = 0; column < 2; ++column) {
                QCOMPARE(rows.DisplayText(row, column), dayText);
                QCOMPARE(rows.DisplayText(row, column), FGrid->Model()->DisplayText(row, column));
                QCOMPARE(rows.NumericValue(row, column), dayValue);
            }
            QCOMPARE(rows.DisplayText(row, 2), ratingText);
            QCOMPARE(rows.NumericValue(row, 2), ratingValue);
            for (int column = 0; column < 3; ++column) {
                const std::optional<QByteArrayView> bytes = rows.DisplayUtf8(row, column);
                QCOMPARE(bytes.has_value(), column < 2 ? dayBytes : ratingBytes);
                if (bytes)
                    QCOMPARE(bytes->toByteArray(), rows.DisplayText(row, column).toUtf8());
            }
        }
    }

    // The texts kept for one export are not those of the next, made after the user chose another date style.
    void aNewSourceFollowsTheDisplayStyle() {
        Open(u"2460310.5"_s, u"5"_s);
        QCOMPARE(TGridRowSource(*FGrid).DisplayText(0, 0), u"01.01.2024"_s);
        TTomeDate::SetDisplayStyle(TTomeDate::StyleMonth);
        const TGridRowSource rows(*FGrid);
        QCOMPARE(rows.DisplayText(1, 0), FGrid->Model()->DisplayText(1, 0));
        QVERIFY(rows.DisplayText(1, 0).contains(u"2024"_s));
        QVERIFY(!rows.DisplayText(1, 0).contains(u"01.01"_s));
    }
};

TOMELOG_REGISTER_TEST(TestGridRowSource)
#include "TestGridRowSource.moc"
