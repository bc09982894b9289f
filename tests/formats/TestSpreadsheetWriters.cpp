/*
 * Writes sample journal rows with each of the xls, xlsx and ods writers into a temporary file,
 * reads the file back with another author's reader, and checks every cell against the rows. Format
 * pairs a writer call with the reader for its extension. Expected derives from the row source what
 * a reader must report. Normalized turns numbers carrying a year-bearing format code into dates,
 * and CompareSheet walks the title row and every data row through Same. The display style is set
 * through a static call, so cleanup restores the full style after each test.
 */
#include "SampleRows.h"
#include "SheetReader.h"
#include "TestRegistry.h"

#include "formats/export/OdsWriter.h"
#include "formats/export/XlsWriter.h"
#include "formats/export/XlsxWriter.h"
#include "storage/TomeDate.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using TKind = TRowSource::TColumnKind;

namespace {

using TWrite = std::function<int(const TRowSource&, const QString&)>;
using TRead = std::function<QList<TReadSheet>(const QString&)>;

struct TFormat {
    QString Extension;
    TWrite Write;
    TRead Read;
};

// Any extension other than xls and xlsx falls to the ods writer. Both xlsx and ods are read back
// with SheetReader::ReadOrcus, and only xls with ReadXls.
TFormat Format(const QString& extension) {
    if (extension == QLatin1String("xls"))
        return {extension, [](const TRowSource& s, const QString& p) { return TXlsWriter(s, p).Write(); },
                SheetReader::ReadXls};
    if (extension == QLatin1String("xlsx"))
        return {extension, [](const TRowSource& s, const QString& p) { return TXlsxWriter(s, p).Write(); },
                SheetReader::ReadOrcus};
    return {extension, [](const TRowSource& s, const QString& p) { return TOdsWriter(s, p).Write(); },
            SheetReader::ReadOrcus};
}

// What a reader must find in a cell, worked out from the rows with Qt's own calendar.
TReadCell Expected(const TRowSource& source, int row, int column) {
    TReadCell cell;
    if (source.IsNull(row, column))
        return cell;
    const QString text = source.DisplayText(row, column);
    const std::optional<double> value = source.NumericValue(row, column);
    if (source.ColumnKind(column) == TKind::Date && value) {
        // The stored value is a Julian day counted from noon, so 0.5 is added before flooring:
        // 2460310.5 becomes day 2460311, which QDate gives as the first day of 2024.
        const QDate date = QDate::fromJulianDay(qint64(std::floor(*value + 0.5)));
        // Invalid dates and years outside 1..9999 fall through; a date column is not a Number
        // column, so such a cell ends as its display text or stays empty.
        if (date.isValid() && date.year() >= 1 && date.year() <= 9999) {
            cell.Kind = TReadCell::TKind::Date;
            // Spreadsheet serial days count from 1899-12-30, so 2024-01-01 gives 45292.
            cell.Value = double(QDate(1899, 12, 30).daysTo(date));
            return cell;
        }
    }
    if (source.ColumnKind(column) == TKind::Number && value) {
        cell.Kind = TReadCell::TKind::Number;
        cell.Value = *value;
        return cell;
    }
    // With no number and no text the cell keeps its default, the same value CompareSheet uses for
    // a column missing from a read row.
    if (!text.isEmpty()) {
        cell.Kind = TReadCell::TKind::Text;
        cell.Text = text;
    }
    return cell;
}

// Readers that report formats show dates as numbers with a date format.
TReadCell Normalized(TReadCell cell) {
    // The case-insensitive 'y' catches codes such as "dd.mm.yyyy" and "mmmm yyyy", and leaves
    // plain numbers alone.
    if (cell.Kind == TReadCell::TKind::Number && cell.Format.contains(QLatin1Char('y'), Qt::CaseInsensitive))
        cell.Kind = TReadCell::TKind::Date;
    return cell;
}

QString Describe(const TReadCell& cell) {
    // The names are indexed by int(cell.Kind), so they must stay in the order of
    // TReadCell::TKind's values.
    static const char* const kinds[] = {"empty", "text", "number", "date"};
    return QStringLiteral("%1 '%2' %3").arg(QLatin1String(kinds[int(cell.Kind)]), cell.Text).arg(cell.Value, 0, 'f', 3);
}

bool Same(const TReadCell& read, const TReadCell& expected, bool datesAsNumbers) {
    // For dates only the kind and serial day are compared, and text is ignored. With
    // datesAsNumbers, a plain number with the right day also passes.
    if (expected.Kind == TReadCell::TKind::Date)
        return (read.Kind == expected.Kind || (datesAsNumbers && read.Kind == TReadCell::TKind::Number)) &&
               read.Value == expected.Value;
    // Values are compared as exact doubles, so a writer must not round numbers.
    return read.Kind == expected.Kind && read.Text == expected.Text && read.Value == expected.Value;
}

// Compares one sheet with rows [first, end) of the source: the title row, then every cell. orcus reads the dates
// of an ods file as bare day numbers; the package test looks at their type in the file itself.
void CompareSheet(const TReadSheet& sheet, const TRowSource& source, int first, int end, bool datesAsNumbers) {
    // The title row adds one, so a source with no rows still yields a sheet of exactly one row.
    QCOMPARE(sheet.Rows.size(), end - first + 1);
    for (int row = 0; row <= end - first; ++row) {
        const QList<TReadCell>& cells = sheet.Rows.at(row);
        for (int column = 0; column < source.ColumnCount(); ++column) {
            // A read row shorter than the column count is padded with empty cells, which match
            // only cells Expected leaves empty.
            const TReadCell read = Normalized(column < cells.size() ? cells.at(column) : TReadCell());
            TReadCell expected;
            if (row == 0) {
                expected.Kind = TReadCell::TKind::Text;
                expected.Text = source.ColumnTitle(column);
            } else {
                // Sheet row r holds source row first + r - 1, since sheet row 0 holds the titles.
                expected = Expected(source, first + row - 1, column);
            }
            const QString where = QStringLiteral("%1 row %2 column %3").arg(sheet.Name).arg(row).arg(column);
            QVERIFY2(Same(read, expected, datesAsNumbers),
                     qPrintable(where + QStringLiteral(": read ") + Describe(read) + QStringLiteral(", expected ") +
                                Describe(expected)));
        }
    }
}

} // namespace

class TestSpreadsheetWriters : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { TTomeDate::SetDisplayStyle(TTomeDate::StyleFull); }

    void writtenCellsReadBack_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("dateStyle");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("dateFormat");
        // Each format gets 3000 rows with full dates, 300 with month dates and none. dateFormat is
        // the code the xlsx reader must report on the date column.
        for (const QString& format : {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods")}) {
            QTest::addRow("%s full dates", qPrintable(format))
                << format << int(TTomeDate::StyleFull) << 3000 << "dd.mm.yyyy";
            QTest::addRow("%s month dates", qPrintable(format))
                << format << int(TTomeDate::StyleMonth) << 300 << "mmmm yyyy";
            QTest::addRow("%s no rows", qPrintable(format)) << format << int(TTomeDate::StyleFull) << 0 << "";
        }
    }

    // Every text (Cyrillic, markup characters, a 5000-character comment), number and date comes back through a
    // reader of another author, in a sheet with the bold title row.
    void writtenCellsReadBack() {
        QFETCH(QString, format);
        QFETCH(int, dateStyle);
        QFETCH(int, rows);
        QFETCH(QString, dateFormat);
        TTomeDate::SetDisplayStyle(dateStyle);
        const auto source = SampleRows::Journal(rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Экспорт.") + format);
        const TFormat writer = Format(format);
        // The write must return 1, matching the single sheet checked next.
        QCOMPARE(writer.Write(*source, path), 1);
        const QList<TReadSheet> sheets = writer.Read(path);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.at(0).Name, QStringLiteral("Лист1"));
        CompareSheet(sheets.at(0), *source, 0, rows, format == QLatin1String("ods"));
        if (QTest::currentTestFailed())
            return;
        // FreeXL reports neither fonts nor format codes, orcus none of an ods file.
        if (format != QLatin1String("xlsx"))
            return;
        for (const TReadCell& title : sheets.at(0).Rows.at(0))
            QVERIFY(title.Bold);
        if (rows > 0)
            QCOMPARE(sheets.at(0).Rows.at(1).at(2).Format, dateFormat);
    }

    // The first day of 2024 is 2460310.5 as stored and day 45292 in a spreadsheet.
    void storedDayIsSpreadsheetDay_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("ods") << "ods";
    }

    void storedDayIsSpreadsheetDay() {
        QFETCH(QString, format);
        // A single Date column with one row: the first day of 2024 as stored.
        TMemoryRowSource source({{QStringLiteral("D"), QStringLiteral("Дата"), 80, TKind::Date}});
        source.AddRow({2460310.5});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.") + format);
        const TFormat writer = Format(format);
        writer.Write(source, path);
        const TReadCell cell = Normalized(writer.Read(path).at(0).Rows.at(1).at(0));
        // Even after Normalized, an ods cell read through orcus stays a Number, while xls and xlsx
        // come back as Date.
        QCOMPARE(int(cell.Kind),
                 int(format == QLatin1String("ods") ? TReadCell::TKind::Number : TReadCell::TKind::Date));
        QCOMPARE(cell.Value, 45292.0);
    }
};

TOMELOG_REGISTER_TEST(TestSpreadsheetWriters)
#include "TestSpreadsheetWriters.moc"
