#include "TestRegistry.h"
#include "import/ImportSummary.h"
#include "storage/DatabaseImport.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The line after a database import: rows refused for a too long value are counted and the first of them named.
class TestImportSummary : public QObject {
    Q_OBJECT

private slots:
    void refusedRows_data() {
        QTest::addColumn<int>("refused");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("tail");
        const QString first = u"книга № 2: название длиной 65537 байт (допустимо до 65536)"_s;
        QTest::newRow("none") << 0 << QStringList()
                              << u"уже были в библиотеке: 0; планов: 0, записей прочитанного: 0"_s;
        QTest::newRow("one, named") << 1 << QStringList{first}
                                    << u"; не импортировано записей со слишком длинными значениями: 1 (%1)"_s.arg(
                                           first);
        QTest::newRow("more than are named")
            << 7 << QStringList{first, first}
            << u"; не импортировано записей со слишком длинными значениями: 7 (%1; %1; …)"_s.arg(first);
    }

    void refusedRows() {
        QFETCH(int, refused);
        QFETCH(QStringList, named);
        QFETCH(QString, tail);
        TDatabaseImportResult result;
        result.RowsRefused = refused;
        result.RefusedNamed = named;
        const QString summary = ImportSummary::OfDatabase(result);
        QVERIFY2(summary.endsWith(tail), qPrintable(summary));
        QVERIFY(summary.startsWith(u"Импорт успешно завершен: "_s));
    }
};

TOMELOG_REGISTER_TEST(TestImportSummary)
#include "TestImportSummary.moc"
