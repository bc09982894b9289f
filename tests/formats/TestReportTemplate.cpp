/*
 * Checks how report templates are loaded and used. Shipped templates are read from the source
 * tree, and their column fields, header and footer are checked. Damaged, missing, special or
 * oversized files are made in a temporary directory, and each must make TReportTemplate::Load
 * throw EReportError with a message that starts with the quoted path. A writer given a template
 * that shows none of the rows' fields must leave no output file. TReportLayout::Expand is checked
 * on its variables. Each test slot has a _data slot whose rows QTest runs one at a time, and
 * QFETCH takes each column by name.
 */
#include "SampleRows.h"
#include "TestRegistry.h"

#include "formats/export/HtmlWriter.h"
#include "formats/export/TextWriter.h"
#include "formats/report/ReportError.h"
#include "formats/report/ReportLayout.h"
#include "formats/report/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Writes the bytes to a file of that name inside the temporary directory and returns its path for
// the loader. The file is closed when the QFile goes out of scope, so its contents are on disk
// before Load opens it.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

const QByteArray Good = "[Report]\nFormat=Tomelog report 1\n[Columns]\nTitle = Книга | 100 | left\n";

} // namespace

class TestReportTemplate : public QObject {
    Q_OBJECT
private slots:
    // Each row names a shipped template file and the fields its columns must show, in order.
    void shippedTemplatesFitTheirWindows_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("journal") << "RL_page.lrf" << QStringList{u"Title"_s,   u"Name"_s,    u"StartDate"_s,
                                                                 u"EndDate"_s, u"Comment"_s, u"Rating"_s};
        QTest::newRow("plans") << "WL_page.lrf" << QStringList{u"Title"_s, u"Name"_s, u"Comment"_s, u"AddDate"_s};
        QTest::newRow("library") << "Library_page.lrf" << QStringList{u"Title"_s, u"Name"_s, u"Rating"_s, u"Comment"_s};
        QTest::newRow("lists") << "List_page.lrf"
                               << QStringList{u"N"_s, u"bTitle"_s, u"Name"_s, u"RROWID"_s, u"WROWID"_s};
    }

    // Every shipped template reads and shows the grid's fields of its window, with the title in the header.
    void shippedTemplatesFitTheirWindows() {
        QFETCH(QString, file);
        QFETCH(QStringList, fields);
        // The path comes from the TOMELOG_SOURCE_DIR macro, so the templates are read from the
        // data directory itself, not from copies.
        const TReportTemplate report =
            TReportTemplate::Load(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/") + file);
        QStringList shown;
        for (const TReportColumn& column : report.Columns())
            shown.append(column.Field);
        // Comparing whole lists means a missing, extra or reordered field fails the row.
        QCOMPARE(shown, fields);
        // Header and Footer are ranges of strings. One part holding %Title%, and below one holding
        // %Page%, is enough, whichever part it is.
        QVERIFY(std::any_of(report.Header().begin(), report.Header().end(),
                            [](const QString& part) { return part.contains(QLatin1String("%Title%")); }));
        QVERIFY(std::any_of(report.Footer().begin(), report.Footer().end(),
                            [](const QString& part) { return part.contains(QLatin1String("%Page%")); }));
    }

    void damagedTemplateIsNamed_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        // A null QByteArray makes the test write no file at all, which gives the not-found case.
        // QByteArray("") is empty but not null, so it writes a zero-byte file.
        QTest::newRow("missing") << QByteArray() << "не найден";
        QTest::newRow("empty") << QByteArray("") << "поврежден: нет раздела [Report]";
        QTest::newRow("another engine's file") << QByteArray("\x00\x01<?xml?>FastReport", 18) << "поврежден: строка 1:";
        // The first two lines are valid, then come two bytes that can never appear in UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("[Report]\nFormat=Tomelog report 1\n\xff\xfe")
                                   << "не является текстом в кодировке UTF-8";
        QTest::newRow("wrong format") << QByteArray("[Report]\nFormat=Other 2\n") << "строка 2: неизвестный формат";
        QTest::newRow("unknown section") << Good + "[Bands]\n"
                                         << "строка 5: неизвестный раздел [Bands]";
        QTest::newRow("line without value") << Good + "Name\n"
                                            << "строка 5: ожидалось «имя = значение»";
        QTest::newRow("bad width") << Good + "Name = Автор | wide | left\n"
                                   << "строка 5: столбец Name: неверная ширина";
        QTest::newRow("bad alignment") << Good + "Name = Автор | 50 | middle\n"
                                       << "строка 5: столбец Name: неверное выравнивание";
        // The lower-case title repeats the Title column already in Good, so the duplicate check
        // must compare column names without regard to case.
        QTest::newRow("column twice") << Good + "title = Ещё | 50 | left\n"
                                      << "строка 5: столбец title указан дважды";
        QTest::newRow("unknown variable") << Good + "[PageHeader]\nLeft=%Date%\n"
                                          << "строка 6: неизвестная переменная %Date%";
        QTest::newRow("unknown part") << Good + "[PageFooter]\nMiddle=%Page%\n"
                                      << "строка 6: неизвестная часть Middle";
        QTest::newRow("no columns") << QByteArray("[Report]\nFormat=Tomelog report 1\n") << "нет столбцов";
        QTest::newRow("font size") << QByteArray("[Report]\nFormat=Tomelog report 1\nFontSize=1000\n") << "строка 3:";
    }

    // A template that is missing or damaged stops the report with an error naming the file (and the line), and
    // nothing is written.
    void damagedTemplateIsNamed() {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        // The template always has a shipped template's name. With null content the path points at
        // no file.
        const QString path = content.isNull() ? dir.filePath(QStringLiteral("RL_page.lrf"))
                                              : WriteFile(dir, QStringLiteral("RL_page.lrf"), content);
        try {
            TReportTemplate::Load(path);
            // Reached only when Load returns normally, which fails the row.
            QFAIL("the template was accepted");
        } catch (const EReportError& e) {
            // Every message must begin with the quoted path and then carry the row's problem
            // somewhere after it.
            QVERIFY2(e.message().startsWith(QStringLiteral("Шаблон отчета «%1» ").arg(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(problem), qPrintable(e.message()));
        }
    }

    void specialOrHugeFileIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        // %1 is filled with the file's path at comparison time, and the match ignores case.
        QTest::newRow("named pipe") << "fifo"
                                    << "не удалось прочитать шаблон отчета «%1»: это именованный канал (FIFO), а не "
                                       "обычный файл";
        QTest::newRow("link to /dev/zero") << "device"
                                           << "«%1»: это устройство, а не обычный файл";
        QTest::newRow("one byte over the limit") << "huge"
                                                 << "«%1»: файл больше 1024 КБ";
        // An empty problem marks the one row that must load: a file of exactly MaxFileSize bytes.
        QTest::newRow("as large as allowed") << "largest" << QString();
    }

    // Only an ordinary file of a template's size is read: opening a pipe would wait for good, and a device or a
    // huge file would be read into memory to its end.
    void specialOrHugeFileIsRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("RL_page.lrf"));
        // Each padding line is 1003 bytes: two bytes of prefix, 1000 'x' and a newline. Lines
        // starting with ';' must be taken as comments, since the largest row still loads with one
        // column.
        const QByteArray comment = "; " + QByteArray(1000, 'x') + "\n";
        QByteArray padded = Good;
        while (padded.size() + comment.size() <= TReportTemplate::MaxFileSize)
            padded += comment;
        padded += QByteArray(TReportTemplate::MaxFileSize - padded.size() - 1, ';') + "\n";
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            WriteFile(dir, QStringLiteral("RL_page.lrf"), kind == QLatin1String("huge") ? padded + ";" : padded);
        if (problem.isEmpty()) {
            // Confirms that the padding arithmetic hit the limit exactly, so the accepted case
            // sits on the boundary.
            QCOMPARE(QFileInfo(path).size(), TReportTemplate::MaxFileSize);
            QCOMPARE(TReportTemplate::Load(path).Columns().size(), 1);
            return;
        }
        try {
            TReportTemplate::Load(path);
            QFAIL("the file was read");
        } catch (const EReportError& e) {
            QVERIFY2(e.message().contains(problem.arg(path), Qt::CaseInsensitive), qPrintable(e.message()));
        }
    }

    void templateNotFittingRowsWritesNothing_data() {
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("withTitle");
        QTest::newRow("web page, a hidden field among shown ones") << true << true;
        QTest::newRow("text file, a hidden field among shown ones") << false << true;
        QTest::newRow("web page, no field shown") << true << false;
        QTest::newRow("text file, no field shown") << false << false;
    }

    // A field the rows lack (a column the user hid) is left out of the output; a template showing none of the
    // rows' fields cannot be prepared: the error names the template, and no file appears.
    void templateNotFittingRowsWritesNothing() {
        QFETCH(bool, html);
        QFETCH(bool, withTitle);
        QTemporaryDir dir;
        // AddDate is a field the journal sample rows lack, so its column must be left out of the
        // output.
        const QByteArray columns = "AddDate = Добавлено | 80 | center\n";
        const QString templatePath =
            WriteFile(dir, QStringLiteral("t.lrf"),
                      withTitle ? Good + columns : "[Report]\nFormat=Tomelog report 1\n[Columns]\n" + columns);
        const TReportTemplate report = TReportTemplate::Load(templatePath);
        const auto rows = SampleRows::Journal(5);
        const QString target = dir.filePath(QStringLiteral("out"));
        try {
            if (html)
                THtmlWriter(*rows, report, QString(), target).Write();
            else
                TTextWriter(*rows, report, QString(), target).Write();
            // Writing may succeed only when Title is shown. Reaching this point with withTitle
            // false fails the row.
            QVERIFY2(withTitle, "written");
            QFile written(target);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(written.readAll());
            // The Title label appears and the label of the left-out AddDate column does not.
            QVERIFY2(text.contains(QStringLiteral("Книга")) && !text.contains(QStringLiteral("Добавлено")),
                     qPrintable(text));
            return;
        } catch (const EReportError& e) {
            // The writer's error, like the loader's, names the template by its quoted path.
            QVERIFY2(!withTitle, qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("«%1»").arg(templatePath)), qPrintable(e.message()));
        }
        // Checked only after an error: a template that cannot be prepared must leave no output
        // file.
        QVERIFY(!QFile::exists(target));
    }

    void variablesExpand_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("title") << "Список «%Title%»"
                               << "Список «Мой список»";
        QTest::newRow("pages") << "Страница %Page% из %Pages%"
                               << "Страница 3 из 12";
        // %% becomes a single %, and the variable after it still expands.
        QTest::newRow("percent") << "100%% %Title%"
                                 << "100% Мой список";
        // A % that starts no known variable is copied unchanged.
        QTest::newRow("lone percent") << "50% готово"
                                      << "50% готово";
    }

    void variablesExpand() {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        // The title, current page 3 and page count 12 are the values the variables expand to.
        QCOMPARE(TReportLayout::Expand(text, QStringLiteral("Мой список"), 3, 12), expanded);
    }
};

TOMELOG_REGISTER_TEST(TestReportTemplate)
#include "TestReportTemplate.moc"
