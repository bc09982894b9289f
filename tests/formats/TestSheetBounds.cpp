/*
 * Checks the byte bounds on spreadsheet cell values with all four readers. Each test writes a
 * small three-column sheet into a temporary directory, as CSV, as XLSX with inline or shared
 * strings, or as ODS. It then opens the sheet as a TWorkbook and checks the byte length reported
 * for a cell, or stages the sheet into a temporary database through TSheetStaging with a title,
 * surname and comment mask. A row whose value is over its SheetLimits bound must be refused and
 * named in the result while its neighbours still reach Lists_move. A value at the bound must
 * arrive whole.
 */
#include "FileBytes.h"
#include "SheetFiles.h"
#include "TempDatabase.h"
#include "TestRegistry.h"

#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/SheetStaging.h"
#include "formats/spreadsheet/Workbook.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The four ways a sheet is written, so one data row can run against each reader.
enum class TReader { Csv, XlsxInline, XlsxShared, Ods };

// Sheet column A maps to the title, B to the surname and C to the comment.
const QString Mask = QStringLiteral("%TITLE% %LNAME% %COMMENT%");

// Three rows of title, surname and comment; the middle one is the row under test.
using TSheetRow = std::array<QString, 3>;

// Cell text is placed inside XML, so markup characters must be escaped. CSV fields are quoted
// instead.
QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Each field is wrapped in double quotes, and the fields are joined by commas and ended with a
// newline, encoded as UTF-8.
QByteArray CsvRow(const TSheetRow& row) {
    QStringList fields;
    for (const QString& field : row)
        fields << QLatin1Char('"') + field + QLatin1Char('"');
    return fields.join(QLatin1Char(',')).toUtf8() + '\n';
}

// An empty value gets no cell at all. A cell's reference is its column letter plus the 1-based row
// number, for example C2 for the comment of row 2, so sparse cells still land in the right column.
QString XlsxInlineRow(int number, const TSheetRow& row) {
    QString xml = QStringLiteral("<row r=\"%1\">").arg(number);
    for (int column = 0; column < 3; ++column)
        if (!row[size_t(column)].isEmpty())
            xml += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                       .arg(QChar(char16_t(u'A' + column)))
                       .arg(number)
                       .arg(Escaped(row[size_t(column)]));
    return xml + QStringLiteral("</row>");
}

QString OdsRow(const TSheetRow& row) {
    QString xml = QStringLiteral("<table:table-row>");
    // ODS cells carry no reference, so an empty value still needs an empty cell to keep the later
    // cells in their columns.
    for (const QString& text : row)
        xml += text.isEmpty() ? QStringLiteral("<table:table-cell/>")
                              : QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                                               "</table:table-cell>")
                                    .arg(Escaped(text));
    return xml + QStringLiteral("</table:table-row>");
}

// Every text of the rows through the shared strings, numbered in order.
void WriteXlsxShared(const QString& path, const QList<TSheetRow>& rows) {
    // Each non-empty value takes the next shared-string index, and the strings part lists the
    // values in that same order. For rows {A, B, ""} then {C, "", ""}, the indexes are 0, 1 and 2.
    QString sheet;
    QByteArray strings;
    int index = 0;
    for (int number = 1; number <= rows.size(); ++number) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(number);
        for (int column = 0; column < 3; ++column) {
            const QString& text = rows[number - 1][size_t(column)];
            if (text.isEmpty())
                continue;
            sheet += QStringLiteral("<c r=\"%1%2\" t=\"s\"><v>%3</v></c>")
                         .arg(QChar(char16_t(u'A' + column)))
                         .arg(number)
                         .arg(index++);
            strings += "<si><t>" + Escaped(text).toUtf8() + "</t></si>";
        }
        sheet += QStringLiteral("</row>");
    }
    // A sheet holding the rows is built under a side name first, then copied to path with its
    // shared-strings part replaced by the one built here.
    const QString withSheet = path + QStringLiteral(".sheet.xlsx");
    SheetFiles::XlsxWithRows(withSheet, sheet);
    SheetFiles::ReplacePart(withSheet, path, QStringLiteral("xl/sharedStrings.xml"),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                            "spreadsheetml/2006/main\">" +
                                strings + "</sst>");
}

// Returns the path of the written file. Both XLSX kinds use the same name, so a later write
// replaces an earlier one in the same directory.
QString Write(TReader reader, const QDir& dir, const QList<TSheetRow>& rows) {
    switch (reader) {
    case TReader::Csv: {
        QByteArray bytes;
        for (const TSheetRow& row : rows)
            bytes += CsvRow(row);
        const QString path = dir.filePath(QStringLiteral("bounds.csv"));
        FileBytes::Write(path, bytes);
        return path;
    }
    case TReader::XlsxInline: {
        QString xml;
        for (int number = 1; number <= rows.size(); ++number)
            xml += XlsxInlineRow(number, rows[number - 1]);
        const QString path = dir.filePath(QStringLiteral("bounds.xlsx"));
        SheetFiles::XlsxWithRows(path, xml);
        return path;
    }
    case TReader::XlsxShared: {
        const QString path = dir.filePath(QStringLiteral("bounds.xlsx"));
        WriteXlsxShared(path, rows);
        return path;
    }
    case TReader::Ods: {
        QString xml;
        for (const TSheetRow& row : rows)
            xml += OdsRow(row);
        const QString path = dir.filePath(QStringLiteral("bounds.ods"));
        SheetFiles::OdsWithRows(path, xml);
        return path;
    }
    }
    // Not reached for the four enumerators, but it gives every path a return value.
    return QString();
}

// A text of so many UTF-8 bytes, of one letter; two-byte letters need an even count.
QString Text(qint64 bytes, QChar letter) {
    // A letter below U+0080 takes one UTF-8 byte, and any other letter passed here is counted as
    // two. For example, 7 bytes of 'ж' gives 3 letters, only 6 bytes, which is why odd counts are
    // not used with two-byte letters.
    const int perLetter = letter.unicode() < 0x80 ? 1 : 2;
    return QString(int(bytes / perLetter), letter);
}

} // namespace

// Registers TReader with Qt's meta-type system, so it can serve as a QTest data column.
Q_DECLARE_METATYPE(TReader)

class TestSheetBounds : public QObject {
    Q_OBJECT
private slots:
    void valueBounds_data() {
        QTest::addColumn<TReader>("reader");
        QTest::addColumn<int>("column");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<bool>("refused");
        const QList<std::pair<const char*, TReader>> readers{{"csv", TReader::Csv},
                                                             {"xlsx inline", TReader::XlsxInline},
                                                             {"xlsx shared", TReader::XlsxShared},
                                                             {"ods", TReader::Ods}};
        const QChar latin = u'x';
        const QChar cyrillic = u'ж';
        // Two-byte letters cannot add a single byte, so name + 2 is the smallest over-bound length
        // those rows can reach exactly.
        const qint64 name = SheetLimits::MaxNameBytes;
        const qint64 comment = SheetLimits::MaxCommentBytes;
        for (const auto& [label, reader] : readers) {
            // Starts a row named "<reader>: <case>" with the reader already streamed in. Each case
            // line below then lists only the column, byte count, letter and whether the row is
            // refused.
            const auto row = [&](const char* what) -> QTestData& {
                const QString rowName = QStringLiteral("%1: %2").arg(QLatin1StringView(label), QLatin1StringView(what));
                return QTest::newRow(qPrintable(rowName)) << reader;
            };
            row("title at the bound") << 0 << name << latin << false;
            row("title one byte over") << 0 << name + 1 << latin << true;
            row("title at the bound, two-byte letters") << 0 << name << cyrillic << false;
            row("title one letter over, two-byte letters") << 0 << name + 2 << cyrillic << true;
            row("surname one byte over") << 1 << name + 1 << latin << true;
            // The comment has its own, larger bound, so a length over the name bound is still
            // staged.
            row("comment above the name bound") << 2 << name + 1 << latin << false;
            row("comment at the bound, two-byte letters") << 2 << comment << cyrillic << false;
            row("comment one byte over") << 2 << comment + 1 << latin << true;
            // Three times the comment bound still refuses only this row, not the whole file.
            row("comment of 3 MB") << 2 << 3 * comment << latin << true;
        }
    }

    // A value over its bound leaves its row out, named with its line, column and length; the rows around it are
    // staged, and a value at the bound is staged whole.
    void valueBounds() {
        QFETCH(TReader, reader);
        QFETCH(int, column);
        QFETCH(qint64, bytes);
        QFETCH(QChar, letter);
        QFETCH(bool, refused);
        TSheetRow middle{QStringLiteral("Средняя"), QStringLiteral("Автор"), QString()};
        // The long text replaces one value of the middle row. When the tested column is the title,
        // the middle title is only that text.
        middle[size_t(column)] = Text(bytes, letter);
        const QList<TSheetRow> rows{{QStringLiteral("Первая"), QStringLiteral("Автор"), QStringLiteral("да")},
                                    middle,
                                    {QStringLiteral("Третья"), QStringLiteral("Автор"), QString()}};
        QTemporaryDir dir;
        TTempDatabase db(true);
        const TWorkbook book(Write(reader, QDir(dir.path()), rows));
        // Row 1 is 0-based, the middle row. The reader must report exactly the bytes written, so
        // the bound is tested on exact lengths.
        QCOMPARE(book.CellBytes(1, column), bytes);
        // Staging from start row 1 reads all three rows.
        const TSheetStaging::TResult result = TSheetStaging(db.DB()).Stage(book, TImportMask(Mask), 1);
        QCOMPARE(result.RowsRead, 3);
        QCOMPARE(result.RowsRefused, refused ? 1 : 0);
        QCOMPARE(result.RowsStaged, refused ? 2 : 3);
        // Only the first 7 characters of each title are compared, so a long middle title is
        // matched by its start. Each sample title is 6 or 7 letters, so those compare whole.
        const QStringList titles{rows[0][0], middle[0].left(7), rows[2][0]};
        // Titles are joined in ROWID order, the order in which rows were staged.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT group_concat(Title, '|') FROM (SELECT substr(Title, 1, 7) AS Title "
                                          "FROM Lists_move ORDER BY ROWID)"))
                     .toString(),
                 refused ? titles[0] + u'|' + titles[2] : titles.join(u'|'));
        if (refused) {
            QCOMPARE(result.RefusedNamed.size(), 1);
            const QString named = result.RefusedNamed.first();
            QVERIFY2(
                named.startsWith(
                    QStringLiteral("строка 2: «%1»").arg(TImportMask::ColumnName(TImportMask(Mask).Columns()[column]))),
                qPrintable(named));
            QVERIFY2(named.contains(QStringLiteral("длиной %1 байт").arg(bytes)), qPrintable(named));
        } else {
            static const char* const fields[] = {"Title", "LName", "Comment"};
            // CAST to BLOB makes length() count bytes rather than characters, so the two-byte
            // cases are also compared in bytes.
            QCOMPARE(db.Scalar(QStringLiteral("SELECT length(CAST(%1 AS BLOB)) FROM Lists_move WHERE ROWID = 2")
                                   .arg(QLatin1StringView(fields[column])))
                         .toLongLong(),
                     bytes);
        }
    }

    // Past the longest value any field takes, the reader keeps the length only.
    void overlongTextIsNotKept() {
        QTemporaryDir dir;
        // Just past the bound, and long enough to be counted over several of the CSV reader's pieces.
        for (const qint64 bytes : {SheetLimits::MaxCellBytes + 1, 3 * SheetLimits::MaxCellBytes + 7}) {
            // 'x' is one byte per letter, so the text is exactly the chosen length.
            const QList<TSheetRow> rows{{QStringLiteral("Книга"), QString(), Text(int(bytes), u'x')}};
            for (TReader reader : {TReader::Csv, TReader::XlsxInline, TReader::XlsxShared, TReader::Ods}) {
                const TWorkbook book(Write(reader, QDir(dir.path()), rows));
                // The length is still reported exactly while the text itself is dropped.
                QCOMPARE(book.CellBytes(0, 2), bytes);
                QVERIFY(book.CellUtf8(0, 2).isEmpty());
            }
        }
    }

    // The summary names the first five refused rows and counts them all.
    void manyRefusedRows() {
        QList<TSheetRow> rows;
        // Eight titles, each one byte over the name bound, then one short title that must be
        // staged.
        for (int i = 0; i < 8; ++i)
            rows << TSheetRow{Text(SheetLimits::MaxNameBytes + 1, u'x'), QStringLiteral("Автор"), QString()};
        rows << TSheetRow{QStringLiteral("Короткая"), QStringLiteral("Автор"), QString()};
        QTemporaryDir dir;
        TTempDatabase db(true);
        const TWorkbook book(Write(TReader::Csv, QDir(dir.path()), rows));
        const TSheetStaging::TResult result = TSheetStaging(db.DB()).Stage(book, TImportMask(Mask), 1);
        QCOMPARE(result.RowsRefused, 8);
        QCOMPARE(result.RefusedNamed.size(), TSheetStaging::RefusedNamedMax);
        QVERIFY(result.RefusedNamed.last().startsWith(QStringLiteral("строка 5:")));
        QCOMPARE(result.RowsStaged, 1);
    }
};

TOMELOG_REGISTER_TEST(TestSheetBounds)
#include "TestSheetBounds.moc"
