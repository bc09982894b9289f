/*
 * Tests ExportGrid on TExportWindow grids filled by FillJournal. TWindowFixture supplies the
 * database and scripted dialogs: each AnswerSave queues the answer to the next save dialog, and
 * ShownDialogs records, in order, every dialog ExportGrid showed. Exported spreadsheets are read
 * back through SheetReader and flattened by SheetTexts into rows of short texts. These rows are
 * compared with JournalCells or a per-test table, after AsRead adjusts the expected dates for ods.
 * Web pages and text files are read as UTF-8 and searched for parts. Before each test function,
 * init fills the journal, sets the full date style and copies the report templates.
 */
#include "ExportWindow.h"
#include "SheetReader.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "formats/report/ReportError.h"
#include "output/DBGrid.h"
#include "output/ExportGrid.h"
#include "shell/DataFolder.h"
#include "storage/DM.h"
#include "storage/TomeDate.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The filter string the save dialog must receive, made of name|pattern pairs. Their 1-based
// positions are the filter indexes the tests pass: 1 xls, 2 xlsx, 3 ods, 4 html, 5 txt, 6 the
// UTF-8 csv and 7 the Goodreads csv.
const QString Filter =
    QStringLiteral("Таблица .xls|*.xls|Таблица .xlsx|*.xlsx|Таблица .ods|*.ods|Web-страница|*.html|Текстовый "
                   "файл|*.txt|Таблица CSV (UTF-8)|*.csv|CSV для Goodreads|*.csv");
// The success message is this prefix followed by the written path, and in some tests by a note
// about cut texts or about the sheet count.
const QString Success = QStringLiteral("Список успешно экспортирован в файл ");

// orcus gives a date as a number whose format shows a year.
bool IsDate(const TReadCell& cell) {
    // For example, a number cell with the format "mmmm yyyy" counts as a date.
    return cell.Kind == TReadCell::TKind::Date ||
           (cell.Kind == TReadCell::TKind::Number && cell.Format.contains(QLatin1Char('y'), Qt::CaseInsensitive));
}

// A cell as a short text: "Война и мир", "n:5" for a number, "d:2024-01-01" for a date, "" for an empty one.
QString CellText(const TReadCell& cell) {
    // Day numbers count from 30 December 1899, the spreadsheet day zero, so 45292 gives
    // d:2024-01-01. The qint64 cast drops any fraction.
    if (IsDate(cell))
        return QStringLiteral("d:") + QDate(1899, 12, 30).addDays(qint64(cell.Value)).toString(Qt::ISODate);
    switch (cell.Kind) {
    case TReadCell::TKind::Number:
        // arg(double) writes a whole rating without decimals, so 5 gives n:5.
        return QStringLiteral("n:%1").arg(cell.Value);
    default:
        return cell.Text;
    }
}

// orcus does not report the number format of ods cells, so there a date reads as its day number.
QList<QStringList> AsRead(const QString& path, QList<QStringList> rows) {
    // Only the extension of path matters, so a bare ".ods" or a file name without a folder also
    // works.
    if (!path.endsWith(QLatin1String(".ods")))
        return rows;
    // Rewrites expected dates as the day numbers CellText reads from ods: d:2024-01-01 becomes
    // n:45292.
    for (QStringList& row : rows)
        for (QString& text : row)
            if (text.startsWith(QLatin1String("d:")))
                text =
                    QStringLiteral("n:%1").arg(QDate(1899, 12, 30).daysTo(QDate::fromString(text.mid(2), Qt::ISODate)));
    return rows;
}

QList<QStringList> SheetTexts(const QString& path) {
    // The ".xls" test does not match ".xlsx", which goes to orcus together with ods and the rest.
    const QList<TReadSheet> sheets =
        path.endsWith(QLatin1String(".xls")) ? SheetReader::ReadXlsOrThrow(path) : SheetReader::ReadOrcusOrThrow(path);
    QList<QStringList> rows;
    // The rows of all sheets are joined in sheet order into one list.
    for (const TReadSheet& sheet : sheets)
        for (const QList<TReadCell>& cells : sheet.Rows) {
            QStringList texts;
            for (const TReadCell& cell : cells)
                texts << CellText(cell);
            // Trailing empty cells are dropped so an expected row can end at its last value. In
            // userArrangedColumns the Chekhov row, whose last column is empty, compares to a
            // three-item list; empty cells before a value stay.
            while (!texts.isEmpty() && texts.last().isEmpty())
                texts.removeLast();
            rows << texts;
        }
    return rows;
}

// The MainFm grid's export under the full date style: the title row, then three books in grid
// order. The last book's rating is text and stays a text cell, and its title holds characters that
// HTML must escape.
const QList<QStringList> JournalCells = {
    {u"Книга"_s, u"Автор"_s, u"Начато"_s, u"Закончено"_s, u"Комментарий"_s, u"Рейтинг"_s},
    {u"Война и мир"_s, u"Толстой Лев"_s, u"d:2024-01-01"_s, u"d:2024-02-15"_s, u"длинная"_s, u"n:5"_s},
    {u"Палата № 6"_s, u"Чехов Антон"_s, u"d:2024-03-10"_s, u""_s, u""_s, u"n:4"_s},
    {u"<Шинель> & \"Нос\""_s, u"Гоголь"_s, u""_s, u""_s, u"короткая"_s, u"нет"_s}};

// Copies the four templates into Reports below the current directory; QFile::copy does not replace
// a file already there. The error text in brokenTemplateWritesNothing names this file under the
// working folder, so the tests rely on the current directory being that folder.
void CopyTemplates() {
    QDir().mkpath(QStringLiteral("Reports"));
    for (const char* file : {"RL_page.lrf", "WL_page.lrf", "Library_page.lrf", "List_page.lrf"})
        QFile::copy(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/") + QLatin1String(file),
                    QStringLiteral("Reports/") + QLatin1String(file));
}

QString ReadText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty string, so the contains checks fail instead
    // of throwing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// ExportGrid as a window calls it: the save dialog, the file written from what the grid shows, the message after.
class TestExportGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;

    QString PathFor(const QString& name) const { return QDir(DataFolder::WorkingFolder()).filePath(name); }

    // Keeps only the message dialogs, in the order they were shown, leaving out the save dialogs.
    QList<TScriptedDialogs::Shown> Messages() const {
        QList<TScriptedDialogs::Shown> messages;
        for (const auto& shown : FFixture->Dialogs().ShownDialogs())
            if (shown.Kind == QLatin1String("message"))
                messages << shown;
        return messages;
    }

private slots:
    void init() {
        FFixture = std::make_unique<TWindowFixture>();
        // The full style makes page and text exports write dates as dd.MM.yyyy, which
        // webPageAndText expects; datesFollowTheDisplayStyle switches it for one export.
        TTomeDate::SetDisplayStyle(TTomeDate::StyleFull);
        TExportWindow::FillJournal(FFixture->Db().DB());
        CopyTemplates();
    }

    void cleanup() {
        // Finish runs while the fixture still exists; reset then destroys the fixture before the
        // next init builds a new one.
        FFixture->Finish();
        FFixture.reset();
    }

    // The rows set out the naming rule. A name without an extension gets the chosen filter's
    // extension, added only once after a trailing dot. A dot in a folder name does not count. A
    // name already ending in a listed extension, csv included, keeps it whatever filter is chosen.
    void fileNameRule_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("written");
        QTest::newRow("xls appended") << "/d/список" << 1 << "/d/список.xls";
        QTest::newRow("xlsx appended") << "/d/список" << 2 << "/d/список.xlsx";
        QTest::newRow("ods appended") << "/d/список" << 3 << "/d/список.ods";
        QTest::newRow("html appended") << "/d/список" << 4 << "/d/список.html";
        QTest::newRow("txt appended") << "/d/список" << 5 << "/d/список.txt";
        QTest::newRow("trailing dot") << "/d/список." << 3 << "/d/список.ods";
        QTest::newRow("dot in a folder name") << "/d/v1.2/список" << 2 << "/d/v1.2/список.xlsx";
        QTest::newRow("csv stays") << "/d/список.csv" << 2 << "/d/список.csv";
        QTest::newRow("another format's extension stays") << "/d/список.xlsx" << 1 << "/d/список.xlsx";
        QTest::newRow("own extension") << "/d/список.txt" << 5 << "/d/список.txt";
    }

    void fileNameRule() {
        QFETCH(QString, typed);
        QFETCH(int, filterIndex);
        QFETCH(QString, written);
        QCOMPARE(ExportFormats::FileName(typed, filterIndex), written);
    }

    void spreadsheetsHoldWhatTheGridShows_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("written");
        QTest::newRow("xls") << "Журнал" << 1 << "Журнал.xls";
        QTest::newRow("xlsx") << "Журнал" << 2 << "Журнал.xlsx";
        QTest::newRow("ods") << "Журнал" << 3 << "Журнал.ods";
        // The name keeps its extension and the file its chosen format, read back as that format.
        QTest::newRow("xlsx named .csv") << "Журнал.csv" << 2 << "Журнал.csv";
    }

    // The save dialog shows the filter as given; the file holds the title row, dates as date cells, a rating
    // that is a number as a number and every other value as the grid's text; the message names the file.
    void spreadsheetsHoldWhatTheGridShows() {
        QFETCH(QString, typed);
        QFETCH(int, filterIndex);
        QFETCH(QString, written);
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        // The single queued answer serves the one save dialog ExportGrid shows; the empty title
        // argument leaves the spreadsheet contents unchanged.
        FFixture->Dialogs().AnswerSave(PathFor(typed), filterIndex);
        ExportGrid(*window.Grid, QString());
        const auto& shown = FFixture->Dialogs().ShownDialogs();
        // Exactly two dialogs appear: the save dialog first, then the success message naming the
        // final path.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].Kind, QStringLiteral("save"));
        QCOMPARE(shown[0].Text, Filter);
        QCOMPARE(shown[1].Kind, QStringLiteral("message"));
        QCOMPARE(shown[1].Text, Success + PathFor(written));
        QList<QStringList> cells;
        if (written.endsWith(QLatin1String(".csv"))) {
            // orcus picks its reader by the extension.
            QVERIFY(QFile::copy(PathFor(written), PathFor(QStringLiteral("copy.xlsx"))));
            cells = SheetTexts(PathFor(QStringLiteral("copy.xlsx")));
        } else {
            cells = SheetTexts(PathFor(written));
        }
        // AsRead changes nothing here except for ods, whose dates come back as day numbers.
        QCOMPARE(cells, AsRead(PathFor(written), JournalCells));
    }

    void userArrangedColumns_data() {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << 1 << "Журнал.xls";
        QTest::newRow("xlsx") << 2 << "Журнал.xlsx";
        QTest::newRow("ods") << 3 << "Журнал.ods";
    }

    // Hidden columns are left out and a moved column goes where the user put it.
    void userArrangedColumns() {
        QFETCH(int, filterIndex);
        QFETCH(QString, file);
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        // The column indexes stay the grid's own: hiding Начато (2) and Комментарий (4) and moving
        // Рейтинг (5) to the front leaves Рейтинг, Книга, Автор, Закончено.
        window.Grid->SetColumnVisible(2, false);
        window.Grid->SetColumnVisible(4, false);
        window.Grid->MoveColumnTo(5, 0);
        FFixture->Dialogs().AnswerSave(PathFor(file), filterIndex);
        ExportGrid(*window.Grid, QString());
        const QList<QStringList> expected = {{u"Рейтинг"_s, u"Книга"_s, u"Автор"_s, u"Закончено"_s},
                                             {u"n:5"_s, u"Война и мир"_s, u"Толстой Лев"_s, u"d:2024-02-15"_s},
                                             {u"n:4"_s, u"Палата № 6"_s, u"Чехов Антон"_s},
                                             {u"нет"_s, u"<Шинель> & \"Нос\""_s, u"Гоголь"_s}};
        // AsRead needs only the extension, so the bare file name is enough here.
        QCOMPARE(SheetTexts(PathFor(file)), AsRead(file, expected));
    }

    // Rows are those the data set holds, in its order: the window's filter and sort apply.
    void filteredAndSortedRowsAsShown() {
        // The filter drops the book rated 'нет', and Title DESC puts "Палата № 6" before "Война и
        // мир", since П sorts after В; this gives JournalCells rows 0, 2, 1.
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"), QStringLiteral("Rating <> 'нет'"),
                             QStringLiteral("Title DESC"));
        FFixture->Dialogs().AnswerSave(PathFor(QStringLiteral("Журнал")), 2);
        ExportGrid(*window.Grid, QString());
        QCOMPARE(SheetTexts(PathFor(QStringLiteral("Журнал.xlsx"))),
                 (QList<QStringList>{JournalCells[0], JournalCells[2], JournalCells[1]}));
    }

    // Month style: the cells stay dates, their format shows month and year as the grid does.
    void datesFollowTheDisplayStyle() {
        TTomeDate::SetDisplayStyle(TTomeDate::StyleMonth);
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        FFixture->Dialogs().AnswerSave(PathFor(QStringLiteral("Журнал")), 2);
        ExportGrid(*window.Grid, QString());
        // The style is restored before the checks, because a failed QCOMPARE returns at once and
        // would skip any later reset.
        TTomeDate::SetDisplayStyle(TTomeDate::StyleFull);
        const QList<TReadSheet> sheets = SheetReader::ReadOrcusOrThrow(PathFor(QStringLiteral("Журнал.xlsx")));
        QCOMPARE(sheets.size(), 1);
        // Row 1, column 2 is the first book's start date, still stored as 2024-01-01 and shown by
        // format only.
        const TReadCell& start = sheets[0].Rows[1][2];
        QCOMPARE(CellText(start), QStringLiteral("d:2024-01-01"));
        QCOMPARE(start.Format, QStringLiteral("mmmm yyyy"));
    }

    void webPageAndText_data() {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("contained");
        // MainFm has a template and OtherFm has none. The page escapes <, >, & and the double
        // quote, while the text file keeps them; dates appear as dd.MM.yyyy.
        QTest::newRow("journal page") << "MainFm" << 4 << "Журнал.html"
                                      << QStringList{u"<h1>Журнал чтения Мои книги</h1>"_s, u"<th>Начато</th>"_s,
                                                     u"<td>&lt;Шинель&gt; &amp; &quot;Нос&quot;</td>"_s,
                                                     u"01.01.2024"_s};
        QTest::newRow("journal text") << "MainFm" << 5 << "Журнал.txt"
                                      << QStringList{u"Журнал чтения Мои книги"_s, u"<Шинель> & \"Нос\""_s,
                                                     u"15.02.2024"_s};
        // A window without a template shows its grid's columns and titles.
        QTest::newRow("no template, page")
            << "OtherFm" << 4 << "Журнал.html"
            << QStringList{u"<h1>Мои книги</h1>"_s, u"<th>Рейтинг</th>"_s, u"10.03.2024"_s};
        QTest::newRow("no template, text")
            << "OtherFm" << 5 << "Журнал.txt" << QStringList{u"Мои книги"_s, u"Комментарий"_s, u"Палата № 6"_s};
    }

    // The title argument becomes the templates' Title variable, kept by the data module.
    void webPageAndText() {
        QFETCH(QString, formName);
        QFETCH(int, filterIndex);
        QFETCH(QString, file);
        QFETCH(QStringList, contained);
        TExportWindow window(FFixture->Db().DB(), formName);
        FFixture->Dialogs().AnswerSave(PathFor(QStringLiteral("Журнал")), filterIndex);
        ExportGrid(*window.Grid, QStringLiteral("Мои книги"));
        // ExportGrid stores the title argument in the data module, where the templates read it.
        QCOMPARE(TDM::Instance().ReportTitle, QStringLiteral("Мои книги"));
        const QString text = ReadText(PathFor(file));
        // QVERIFY2 prints the missing part when the check fails.
        for (const QString& part : contained)
            QVERIFY2(text.contains(part), qPrintable(part));
        // Page and text exports show one success message as well.
        QCOMPARE(Messages().size(), 1);
    }

    // A window without a template still exports spreadsheets.
    void windowWithoutTemplateExportsSpreadsheets() {
        // Removing the whole Reports folder leaves no template at all for the export to find.
        QVERIFY(QDir(QStringLiteral("Reports")).removeRecursively());
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("OtherFm"));
        FFixture->Dialogs().AnswerSave(PathFor(QStringLiteral("Журнал")), 3);
        ExportGrid(*window.Grid, QString());
        QCOMPARE(SheetTexts(PathFor(QStringLiteral("Журнал.ods"))), AsRead(QStringLiteral(".ods"), JournalCells));
    }

    void brokenTemplateWritesNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("problem");
        // A null QByteArray leaves the template removed. The damaged contents make the parse fail
        // on their second line.
        QTest::newRow("damaged, page") << QByteArray("[Report]\nFormat=Other 2\n") << 4 << "поврежден: строка 2";
        QTest::newRow("damaged, text") << QByteArray("[Columns]\nTitle = Книга | 100 | left\n") << 5
                                       << "поврежден: строка 2";
        QTest::newRow("missing, page") << QByteArray() << 4 << "не найден";
        QTest::newRow("missing, text") << QByteArray() << 5 << "не найден";
    }

    // A missing or damaged template: an error naming the file, no file written, an older one kept, no message
    // of success.
    void brokenTemplateWritesNothing() {
        QFETCH(QByteArray, content);
        QFETCH(int, filterIndex);
        QFETCH(QString, problem);
        QFile::remove(QStringLiteral("Reports/RL_page.lrf"));
        // isNull separates QByteArray(), which means "missing", from given contents.
        if (!content.isNull()) {
            QFile broken(QStringLiteral("Reports/RL_page.lrf"));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write(content);
        }
        const QString old = PathFor(QStringLiteral("old.html"));
        QFile previous(old);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
        previous.close();
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        // The two answers are consumed in order by the loop's two exports: the first asks for a
        // new file in the row's format, the second for a web page over the existing old.html.
        FFixture->Dialogs().AnswerSave(PathFor(QStringLiteral("new")), filterIndex);
        FFixture->Dialogs().AnswerSave(old, 4);
        for (const QString& target : {QStringLiteral("new"), QStringLiteral("old")}) {
            try {
                ExportGrid(*window.Grid, QString());
                QFAIL(qPrintable(target + QStringLiteral(": exported")));
            } catch (const EReportError& e) {
                // The message names the template with native separators, so the expected path is
                // converted the same way.
                const QString file = QDir::toNativeSeparators(PathFor(QStringLiteral("Reports/RL_page.lrf")));
                QVERIFY2(e.message().startsWith(QStringLiteral("Шаблон отчета «%1» ").arg(file)),
                         qPrintable(e.message()));
                QVERIFY2(e.message().contains(problem), qPrintable(e.message()));
            }
        }
        // No file starting with "new" may exist in the current directory, whatever extension the
        // format would have added.
        QCOMPARE(QDir().entryList({QStringLiteral("new*")}), QStringList());
        QCOMPARE(ReadText(old), QStringLiteral("previous"));
        QVERIFY(Messages().isEmpty());
    }

    // Exporting over a file replaces it; cancelling the dialog writes nothing and says nothing.
    void replaceThenCancel() {
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        const QString path = PathFor(QStringLiteral("Журнал.xlsx"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a workbook");
        old.close();
        FFixture->Dialogs().AnswerSave(path, 2);
        // An empty path with filter 0 answers the second save dialog as a cancel.
        FFixture->Dialogs().AnswerSave(QString(), 0);
        ExportGrid(*window.Grid, QString());
        ExportGrid(*window.Grid, QString());
        // The old bytes are gone, and the file now reads back as the journal workbook.
        QCOMPARE(SheetTexts(path), JournalCells);
        QCOMPARE(Messages().size(), 1);
        // Three dialogs appear: save, success message, and the cancelled save.
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 3);
    }

    // A grid shows a large list before every row is read; the file holds every row all the same.
    void listStillArrivingIsExportedWhole() {
        // Clearing the three tables leaves only the numbered books FillNumbered adds.
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("DELETE FROM ReadList"));
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("DELETE FROM Books"));
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("DELETE FROM Authors"));
        TExportWindow::FillNumbered(FFixture->Db().DB(), 3000);
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        // Reopening the query with reading in steps makes Reading() true, so the export starts
        // while rows are still arriving.
        window.Query.Close();
        window.Query.SetReadInSteps(true);
        window.Query.Open();
        QVERIFY(window.Query.Reading());
        FFixture->Dialogs().AnswerSave(PathFor(QStringLiteral("Все")), 1);
        ExportGrid(*window.Grid, QString());
        const QList<TReadSheet> sheets = SheetReader::ReadXlsOrThrow(PathFor(QStringLiteral("Все.xls")));
        QCOMPARE(sheets.size(), 1);
        // 3,000 data rows plus the title row.
        QCOMPARE(sheets[0].Rows.size(), 3000 + 1);
        QCOMPARE(sheets[0].Rows.last().first().Text, QStringLiteral("Книга 3000"));
    }

    void longTextIsCutAndSaid_data() {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("cut");
        QTest::newRow("xls") << 1 << "Длинное.xls" << true;
        QTest::newRow("xlsx") << 2 << "Длинное.xlsx" << true;
        QTest::newRow("ods") << 3 << "Длинное.ods" << true;
        QTest::newRow("web page keeps it whole") << 4 << "Длинное.html" << false;
    }

    // A 100,000-character title no longer fails the xlsx export nor is cut silently in xls: every spreadsheet
    // cuts it to a cell's size with a mark, and the message says so.
    void longTextIsCutAndSaid() {
        QFETCH(int, filterIndex);
        QFETCH(QString, file);
        QFETCH(bool, cut);
        // 100,000 copies of one character, far past the 32,767 a cell holds.
        const QString title = QString(100000, QChar(0x0416));
        // Puts the long title on the first journal book, so it lands in row 1, column 0.
        FFixture->Db().DB().ExecuteDirect(
            QStringLiteral("UPDATE Books SET Title = '%1' WHERE Title = 'Война и мир'").arg(title));
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        FFixture->Dialogs().AnswerSave(PathFor(QStringLiteral("Длинное")), filterIndex);
        ExportGrid(*window.Grid, QString());
        const QString said = QStringLiteral("\nТекстов длиннее 32767 знаков, больше чем вмещает ячейка таблицы: 1; они "
                                            "обрезаны и кончаются знаком «…».");
        // value(0) gives an empty entry when no message was shown, so the compare fails instead of
        // reading past the list.
        QCOMPARE(Messages().value(0).Text, Success + PathFor(file) + (cut ? said : QString()));
        if (!cut) {
            QVERIFY(ReadText(PathFor(file)).contains(title));
            return;
        }
        // FreeXL reads no text this long (it stops after about 8,000 characters or fails); the formats' own tests
        // check the cut xls text byte by byte.
        if (file.endsWith(QLatin1String(".xls")))
            return;
        const QList<QStringList> cells = SheetTexts(PathFor(file));
        QCOMPARE(cells.size(), JournalCells.size());
        // 32,766 characters plus the mark make exactly 32,767, the limit the message names.
        QCOMPARE(cells[1][0], title.left(32766) + QStringLiteral("…"));
        QCOMPARE(cells[2][0], QStringLiteral("Палата № 6"));
    }

    // Past 65,536 rows an xls file continues on a second sheet, and the message says how many sheets there are.
    void xlsSheetsAreCounted() {
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("DELETE FROM ReadList"));
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("DELETE FROM Books"));
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("DELETE FROM Authors"));
        // 70,000 rows exceed the 65,536 rows one xls sheet holds.
        TExportWindow::FillNumbered(FFixture->Db().DB(), 70000);
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        FFixture->Dialogs().AnswerSave(PathFor(QStringLiteral("Все")), 1);
        ExportGrid(*window.Grid, QString());
        QCOMPARE(Messages().value(0).Text,
                 Success + PathFor(QStringLiteral("Все.xls")) + QStringLiteral(" (листов: 2)"));
        const QList<TReadSheet> sheets = SheetReader::ReadXlsOrThrow(PathFor(QStringLiteral("Все.xls")));
        QCOMPARE(sheets.size(), 2);
        // The two sheets together hold the 70,000 data rows plus two more rows.
        QCOMPARE(sheets[0].Rows.size() + sheets[1].Rows.size(), 70000 + 2);
        // The last book ends the second sheet, so no row is lost at the split.
        QCOMPARE(sheets[1].Rows.last().first().Text, QStringLiteral("Книга 70000"));
    }
};

TOMELOG_REGISTER_TEST(TestExportGrid)
#include "TestExportGrid.moc"
