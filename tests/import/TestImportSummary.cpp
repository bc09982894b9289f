/*
 * Checks the summary lines ImportSummary builds from import results. OfDatabase covers a database
 * import; for a spreadsheet, OfSheet or NothingInSheet is chosen by whether anything was staged.
 * Each case fills only the result fields the text depends on. The rows show that the number
 * printed is RowsRefused while the names listed come from RefusedNamed, with "…" added when more
 * rows were refused than named.
 */
#include "TestRegistry.h"
#include "import/ImportSummary.h"
#include "storage/DatabaseImport.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The line after a database import: rows refused for a too long value are counted and the first of them named.
class TestImportSummary : public QObject {
    Q_OBJECT

private slots:
    // With none refused there is no refused clause at all. With seven refused and two named, the
    // two names are joined by "; " and followed by "…".
    void refusedRows_data() {
        QTest::addColumn<int>("refused");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("tail");
        // One refused-row description is reused in every row; its byte figures are plain text here
        // and nothing measures them.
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
        // Only the two refused fields are set and the rest keeps its defaults, which is why the
        // "none" tail ends in zero counts.
        TDatabaseImportResult result;
        result.RowsRefused = refused;
        result.RefusedNamed = named;
        const QString summary = ImportSummary::OfDatabase(result);
        // Only the start and the end of the summary are pinned, so text in the middle may change
        // without failing this test.
        QVERIFY2(summary.endsWith(tail), qPrintable(summary));
        QVERIFY(summary.startsWith(u"Импорт успешно завершен: "_s));
    }

    // The "every row" case stages nothing and refuses six, so it goes through NothingInSheet.
    // There the file is named by its file name only, and one name plus "…" stands for the six
    // refused rows.
    void refusedSheetRows_data() {
        QTest::addColumn<int>("staged");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("text");
        const QString named = u"строка 3: «Книга» длиной 65537 байт (допустимо до 65536)"_s;
        QTest::newRow("none") << 2 << 0
                              << u"Импорт успешно завершен: добавлено авторов: 1, книг: 2; уже были в библиотеке: 0"_s;
        QTest::newRow("some") << 2 << 1
                              << u"Импорт успешно завершен: добавлено авторов: 1, книг: 2; уже были в библиотеке: 0; "
                                 "не импортировано записей со слишком длинными значениями: 1 (%1)"_s.arg(named);
        QTest::newRow("every row") << 0 << 6
                                   << u"Нечего импортировать: в файле «long.xlsx» не импортировано записей со слишком "
                                      "длинными значениями: 6 (%1; …)."_s.arg(named);
    }

    // After a spreadsheet import, and when a sheet gave nothing else, the refused rows are counted and named.
    void refusedSheetRows() {
        QFETCH(int, staged);
        QFETCH(int, refused);
        QFETCH(QString, text);
        TSheetImport::TResult result;
        result.RowsStaged = staged;
        result.BooksAdded = staged;
        // One author whenever anything was staged, to match "авторов: 1" in the expected texts.
        result.AuthorsAdded = staged > 0 ? 1 : 0;
        result.RowsRefused = refused;
        if (refused > 0)
            result.RefusedNamed = QStringList{u"строка 3: «Книга» длиной 65537 байт (допустимо до 65536)"_s};
        // Empty follows from staged being zero, and it picks which summary function is compared.
        result.Empty = staged == 0;
        // StartRow and LastRow are set in every case, though none of the expected texts shows
        // them.
        result.StartRow = 2;
        result.LastRow = 7;
        QCOMPARE(result.Empty ? ImportSummary::NothingInSheet(u"/tmp/long.xlsx"_s, result)
                              : ImportSummary::OfSheet(result),
                 text);
    }
};

// Registers the class with the test runner; the moc include serves the Q_OBJECT class in this
// file.
TOMELOG_REGISTER_TEST(TestImportSummary)
#include "TestImportSummary.moc"
