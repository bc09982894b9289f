/*
 * Checks the report outputs that a template and a row source produce: the web page and plain text
 * writers, the columns TReportLayout derives, and page splitting by TReportPages. Each test writes
 * a file into a temporary directory or paints into an image. It then builds a TReportLayout from
 * the same template and rows and takes the expected heading, captions, texts and alignments from
 * it. Most tests run with both the journal template loaded from the source tree and the default
 * template built from the rows.
 */
#include "SampleRows.h"
#include "TestRegistry.h"

#include "formats/export/HtmlWriter.h"
#include "formats/export/TextWriter.h"
#include "formats/report/ReportError.h"
#include "formats/report/ReportLayout.h"
#include "formats/report/ReportPages.h"
#include "formats/report/ReportTemplate.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

using TKind = TRowSource::TColumnKind;

namespace {

// The journal template file is found under the source directory given at build time by
// TOMELOG_SOURCE_DIR.
TReportTemplate JournalTemplate() {
    return TReportTemplate::Load(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/RL_page.lrf"));
}

// Counts which rows the engine reads, to show that a page reads only its own rows.
class TCountingRows : public TMemoryRowSource {
public:
    using TMemoryRowSource::TMemoryRowSource;
    // Records the row before delegating, so a row read for several columns counts once.
    QString DisplayText(int row, int column) const override {
        FRowsRead.insert(row);
        return TMemoryRowSource::DisplayText(row, column);
    }
    // Mutable because DisplayText is const; the test reads it directly after painting.
    mutable QSet<int> FRowsRead;
};

// The table cells of a web page, read by a strict XML parser, so that an unescaped "<" or "&" fails.
QList<QStringList> HtmlTable(const QString& path, QString& heading) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&file);
    QList<QStringList> rows;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The heading comes from h1, each tr starts a new row, and th and td cells are both
        // appended to the last row, so the caption row is row 0.
        if (xml.name() == QLatin1String("h1"))
            heading = xml.readElementText();
        else if (xml.name() == QLatin1String("tr"))
            rows.append(QStringList());
        else if (xml.name() == QLatin1String("td") || xml.name() == QLatin1String("th"))
            rows.last().append(xml.readElementText());
    }
    // A parse error, such as an unescaped markup character, empties the list, so the caller's size
    // comparison fails.
    if (xml.hasError())
        rows.clear();
    return rows;
}

} // namespace

class TestReportOutputs : public QObject {
    Q_OBJECT
private slots:
    void webPageHoldsEscapedRows_data() {
        QTest::addColumn<bool>("ownTemplate");
        QTest::newRow("journal template") << true;
        QTest::newRow("no template") << false;
    }

    // The page parses as well-formed markup and holds the captions and every row's texts as the grid shows them.
    void webPageHoldsEscapedRows() {
        QFETCH(bool, ownTemplate);
        const auto rows = SampleRows::Journal(500);
        const TReportTemplate report = ownTemplate ? JournalTemplate() : TReportTemplate::Default(*rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Журнал.html"));
        // The title holds <, & and double quotes, which must be escaped in both the heading and
        // the markup for the page to parse.
        const QString title = QStringLiteral("<Мой> & \"лучший\" список");
        THtmlWriter(*rows, report, title, path).Write();
        QString heading;
        const QList<QStringList> table = HtmlTable(path, heading);
        // One caption row plus one row for each data row.
        QCOMPARE(table.size(), rows->RowCount() + 1);
        const TReportLayout layout(report, *rows, title);
        QCOMPARE(heading, layout.Heading());
        QVERIFY(heading.contains(title));
        for (int column = 0; column < layout.ColumnCount(); ++column)
            QCOMPARE(table.at(0).at(column), layout.Column(column).Caption);
        for (int row = 0; row < rows->RowCount(); ++row) {
            QCOMPARE(table.at(row + 1).size(), layout.ColumnCount());
            for (int column = 0; column < layout.ColumnCount(); ++column)
                QCOMPARE(table.at(row + 1).at(column), layout.Text(row, column));
        }
    }

    void textColumnsLineUp_data() {
        QTest::addColumn<bool>("ownTemplate");
        QTest::newRow("journal template") << true;
        QTest::newRow("no template") << false;
    }

    // Each column starts at the same place on every line, wide enough for its widest value and its caption up to
    // TTextWriter::MaxColumnWidth, and its values stand left, centred or right as the template says. A value past
    // that width (the sample's 5,000-character comment) is written whole and moves only the rest of its line.
    void textColumnsLineUp() {
        QFETCH(bool, ownTemplate);
        const auto rows = SampleRows::Journal(200);
        const TReportTemplate report = ownTemplate ? JournalTemplate() : TReportTemplate::Default(*rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Журнал.txt"));
        TTextWriter(*rows, report, QStringLiteral("Заголовок"), path).Write();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Split on newlines, the file ends with an empty string after its final newline and starts
        // with the heading and a blank line. What remains is the caption line, the rule of dashes
        // and one line for each row.
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        const TReportLayout layout(report, *rows, QStringLiteral("Заголовок"));
        QCOMPARE(lines.takeFirst(), layout.Heading());
        QCOMPARE(lines.takeFirst(), QString());
        QCOMPARE(lines.size(), rows->RowCount() + 2);
        // Expected width of each column: the longest of its caption and its texts, capped at
        // MaxColumnWidth. For example, a 5-character caption and values up to 12 give 12.
        QList<int> widths;
        for (int column = 0; column < layout.ColumnCount(); ++column) {
            qsizetype width = layout.Column(column).Caption.size();
            for (int row = 0; row < rows->RowCount(); ++row)
                width = std::max(width, layout.Text(row, column).size());
            widths.append(int(std::min(width, TTextWriter::MaxColumnWidth)));
        }
        for (int line = 0; line < lines.size(); ++line) {
            // The second line is the rule under the captions and holds nothing but dashes.
            if (line == 1) {
                QVERIFY(lines.at(line).count(QLatin1Char('-')) == lines.at(line).size());
                continue;
            }
            // Padding far past the caption line's length lets mid read a full cell even where a
            // line ends early or a long value has moved the rest of it.
            const QString text = lines.at(line).leftJustified(lines.at(0).size() + 10000);
            qsizetype start = 0;
            for (int column = 0; column < layout.ColumnCount(); ++column) {
                const QString value = line == 0 ? layout.Column(column).Caption : layout.Text(line - 2, column);
                // A value longer than the capped width takes its own length, which shifts the
                // later columns of this line only.
                const qsizetype width = std::max(qsizetype(widths.at(column)), value.size());
                const QString cell = text.mid(start, width);
                QCOMPARE(cell.trimmed(), value.trimmed());
                // Centred values must have equal space on each side, give or take one for an odd
                // remainder.
                const Qt::Alignment alignment = layout.Column(column).Alignment;
                if (alignment & Qt::AlignLeft)
                    QVERIFY(cell.startsWith(value));
                else if (alignment & Qt::AlignRight)
                    QVERIFY(cell.endsWith(value));
                else if (!value.isEmpty())
                    QVERIFY(std::abs(int(cell.indexOf(value)) -
                                     int(cell.size() - cell.indexOf(value) - value.size())) <= 1);
                // Each column but the last is followed by the Gap of two spaces.
                if (column + 1 < layout.ColumnCount())
                    QCOMPARE(text.mid(start + width, TTextWriter::Gap), QStringLiteral("  "));
                start += width + TTextWriter::Gap;
            }
        }
    }

    void hiddenColumnsAreLeftOut_data() {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("captions");
        // The shown list stands for the grid's visible fields, and captions are the template's
        // captions for those fields in the template's order. In "order of the grid", Rating comes
        // before Title, yet Книга must come before Рейтинг.
        QTest::newRow("every field") << QStringList{u"Title"_s,   u"Name"_s,    u"StartDate"_s,
                                                    u"EndDate"_s, u"Comment"_s, u"Rating"_s}
                                     << QStringList{u"Книга"_s,     u"Автор"_s,       u"Начато"_s,
                                                    u"Закончено"_s, u"Комментарий"_s, u"Рейтинг"_s};
        QTest::newRow("comment hidden") << QStringList{u"Title"_s, u"Name"_s, u"StartDate"_s, u"EndDate"_s, u"Rating"_s}
                                        << QStringList{u"Книга"_s, u"Автор"_s, u"Начато"_s, u"Закончено"_s,
                                                       u"Рейтинг"_s};
        QTest::newRow("order of the grid")
            << QStringList{u"Rating"_s, u"Title"_s} << QStringList{u"Книга"_s, u"Рейтинг"_s};
        QTest::newRow("none of the template's") << QStringList{u"Other"_s} << QStringList();
    }

    // A column the user hid is left out of the report, in the template's order; a list with none of the
    // template's fields is refused with the template named.
    void hiddenColumnsAreLeftOut() {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, captions);
        QList<TMemoryRowSource::TColumn> columns;
        // Each column uses its field name as both name and caption, so the report's captions must
        // come from the template.
        for (const QString& name : shown)
            columns.append({name, name, 60, TKind::Text});
        TMemoryRowSource rows(columns);
        QList<QVariant> values;
        // Each value is its field name followed by " 1", which lets the loop below check that
        // every layout column reads its own field.
        for (const QString& name : shown)
            values.append(name + QStringLiteral(" 1"));
        rows.AddRow(values);
        // An empty caption list marks the case with none of the template's fields, where building
        // the layout must throw EReportError.
        if (captions.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(EReportError, TReportLayout(JournalTemplate(), rows, QString()));
            return;
        }
        const TReportLayout layout(JournalTemplate(), rows, QString());
        QStringList seen;
        for (int column = 0; column < layout.ColumnCount(); ++column) {
            seen.append(layout.Column(column).Caption);
            QCOMPARE(layout.Text(0, column), layout.Column(column).Field + QStringLiteral(" 1"));
        }
        QCOMPARE(seen, captions);
        QTemporaryDir dir;
        // Both writers must run without throwing on the narrowed column set, and the page's first
        // table row must match the captions.
        TTextWriter(rows, JournalTemplate(), QStringLiteral("Журнал"), dir.filePath(QStringLiteral("a.txt"))).Write();
        THtmlWriter(rows, JournalTemplate(), QStringLiteral("Журнал"), dir.filePath(QStringLiteral("a.html"))).Write();
        QString heading;
        const QList<QStringList> table = HtmlTable(dir.filePath(QStringLiteral("a.html")), heading);
        QCOMPARE(table.value(0), captions);
    }

    void pagesReadOnlyTheirRows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("page");
        QTest::newRow("first of many") << 100000 << 0;
        QTest::newRow("middle of many") << 100000 << 1234;
        // -1 stands for the last page and is resolved once the page count is known.
        QTest::newRow("last of many") << 100000 << -1;
        QTest::newRow("empty list") << 0 << 0;
    }

    // The pages together hold every row once; painting a page reads only that page's rows, and its header shows
    // the page number.
    void pagesReadOnlyTheirRows() {
        QFETCH(int, rows);
        QFETCH(int, page);
        TCountingRows source({{QStringLiteral("Title"), QStringLiteral("Книга"), 200, TKind::Text},
                              {QStringLiteral("Name"), QStringLiteral("Автор"), 100, TKind::Text}});
        source.Reserve(rows);
        for (int row = 0; row < rows; ++row)
            source.AddRow({QStringLiteral("Книга %1").arg(row), QStringLiteral("Автор")});
        const TReportTemplate report = TReportTemplate::Default(source);
        const TReportLayout layout(report, source, QStringLiteral("Список"));
        QImage image(794, 1123, QImage::Format_RGB32); // A4 at 96 dots an inch
        image.fill(Qt::white);
        // The rectangle leaves a 40-pixel margin on every side: 794 - 2 × 40 = 714 and 1123 - 2 ×
        // 40 = 1043.
        const TReportPages pages(layout, QRectF(40, 40, 714, 1043), &image);
        // With more than ten rows a page, 100,000 rows give far more than 1,235 pages, so page
        // 1234 exists.
        QVERIFY(pages.RowsPerPage() > 10);
        int next = 0;
        // Pages must cover the rows in order without gaps: each starts where the last ended and
        // holds at least one row, unless the list is empty. The last page must end at the row
        // count.
        for (int p = 0; p < pages.PageCount(); ++p) {
            QCOMPARE(pages.FirstRow(p), next);
            QVERIFY(pages.EndRow(p) > next || rows == 0);
            next = pages.EndRow(p);
        }
        QCOMPARE(next, rows);
        if (page < 0)
            page = pages.PageCount() - 1;
        QPainter painter(&image);
        pages.PaintPage(painter, page);
        painter.end();
        // Every recorded row must lie on the painted page, and their count must equal the page's
        // row count, so each of its rows is read and no other.
        for (int row : std::as_const(source.FRowsRead))
            QVERIFY2(row >= pages.FirstRow(page) && row < pages.EndRow(page), qPrintable(QString::number(row)));
        QCOMPARE(source.FRowsRead.size(), pages.EndRow(page) - pages.FirstRow(page));
        // Footer page numbers count from 1, and the centre slot holds the number alone.
        QCOMPARE(layout.Footer(page + 1, pages.PageCount()).at(TReportTemplate::Center), QString::number(page + 1));
        // Something was drawn in the header band and the footer band.
        auto inked = [&image](int top, int bottom) {
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255))
                        return true;
            return false;
        };
        // 40 to 60 is the top 20 pixels of the rectangle, and 1063 to 1083 the last 20 above its
        // bottom edge at 40 + 1043 = 1083.
        QVERIFY(inked(40, 60));
        QVERIFY(inked(1063, 1083));
    }
};

TOMELOG_REGISTER_TEST(TestReportOutputs)
#include "TestReportOutputs.moc"
