/*
 * Tests TWorkbook, the spreadsheet reader for xls, xlsx and ods, together with the CellText and
 * NumberFormat helpers. Most cases build their file on demand: a helper returns a TMaker that
 * writes a file into a directory and returns its path, and each slot calls it inside its own
 * QTemporaryDir. The three fixtures must read as FixtureRows. Altered copies then check the
 * last-row rule, how each kind of cell is shown, which files are refused and with what message,
 * the size limits, and how overlong cells are handled. Every refusal arrives as an
 * ESpreadsheetError whose message must name the file.
 */
#include "FileBytes.h"
#include "Refusal.h"
#include "SheetFiles.h"
#include "TestRegistry.h"

#include "formats/spreadsheet/CellText.h"
#include "formats/spreadsheet/NumberFormat.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/SpreadsheetError.h"
#include "formats/spreadsheet/Workbook.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/stat.h>

using TMaker = std::function<QString(const QDir&)>;
// Registers TMaker with Qt's metatype system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(TMaker)

namespace {

// The first sheet of the fixtures as an office suite shows it, row by row, six columns.
const QStringList FixtureRows = {
    QStringLiteral("Книга|Фамилия|Имя|Отчество|Рейтинг|Комментарий"),
    QStringLiteral("Война и мир|Толстой|Лев|Николаевич|5|перечитать летом"),
    QStringLiteral("Мастер и Маргарита|Булгаков|Михаил|Афанасьевич|5|роман \"в романе\""),
    QStringLiteral("1984|Оруэлл|Джордж||4|"),
    QStringLiteral("Пикник на обочине|Стругацкий|Аркадий|Натанович|4,5|с братом; 'Зона'"),
    QStringLiteral("Слово о полку Игореве||||3|без автора"),
    QStringLiteral("|||||"),
    QStringLiteral("Dune|Herbert|Frank||5|рейтинг текстом"),
    QStringLiteral("Мы|Замятин||||08.03.2021"),
    QStringLiteral("Том 2|Формулов|||5|"),
};

// Joins the first columns cells of a row with '|', the same shape as FixtureRows and the expected
// cell strings. This lets one comparison check a whole row.
QString RowText(const TWorkbook& book, int row, int columns) {
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells << book.CellText(row, column);
    return cells.join(QLatin1Char('|'));
}

// Copies an existing file under a new name, so the extension can disagree with the contents.
TMaker Copy(const QString& source, const QString& name) {
    return [=](const QDir& dir) {
        const QString path = dir.filePath(name);
        QFile::copy(source, path);
        return path;
    };
}

TMaker Bytes(const QByteArray& bytes, const QString& name) {
    return [=](const QDir& dir) {
        const QString path = dir.filePath(name);
        FileBytes::Write(path, bytes);
        return path;
    };
}

// Keeps only the leading share of the fixture's bytes. For example, 0.5 of a 10,000-byte file
// keeps 5,000 bytes, and the qsizetype cast truncates any fraction toward zero.
TMaker Cut(const QString& extension, double share) {
    return [=](const QDir& dir) {
        const QByteArray whole = FileBytes::Read(SheetFiles::Fixture(extension));
        const QString path = dir.filePath(QStringLiteral("cut.") + extension);
        FileBytes::Write(path, whole.left(qsizetype(whole.size() * share)));
        return path;
    };
}

// Writes a copy of the fixture with one named archive part replaced by the given bytes, through
// SheetFiles::ReplacePart.
TMaker Part(const QString& extension, const QString& part, const QByteArray& bytes, const QString& name) {
    return [=](const QDir& dir) {
        const QString path = dir.filePath(name);
        SheetFiles::ReplacePart(SheetFiles::Fixture(extension), path, part, bytes);
        return path;
    };
}

// Hands raw table-row markup, like the strings in the data rows below, to SheetFiles::OdsWithRows
// to write the named file.
TMaker OdsRows(const QString& rows, const QString& name) {
    return [=](const QDir& dir) {
        const QString path = dir.filePath(name);
        SheetFiles::OdsWithRows(path, rows);
        return path;
    };
}

// The xlsx counterpart of OdsRows. The rows text is worksheet row markup with explicit r
// references.
TMaker XlsxRows(const QString& rows, const QString& name) {
    return [=](const QDir& dir) {
        const QString path = dir.filePath(name);
        SheetFiles::XlsxWithRows(path, rows);
        return path;
    };
}

// The fixture xls with the bytes find, at their first place, replaced by the same number of bytes replace.
TMaker PatchedXls(const QByteArray& find, const QByteArray& replace, const QString& name) {
    return [=](const QDir& dir) {
        QByteArray bytes = FileBytes::Read(SheetFiles::Fixture(QStringLiteral("xls")));
        const qsizetype at = bytes.indexOf(find);
        // When find is absent, the fixture is written unchanged. Because replace.size() bytes are
        // overwritten at the match, the file keeps its length only when find and replace are
        // equally long, as every caller arranges.
        if (at >= 0)
            bytes.replace(at, replace.size(), replace);
        const QString path = dir.filePath(name);
        FileBytes::Write(path, bytes);
        return path;
    };
}

// Appends a two-byte zero terminator to the name's UTF-16 code units in host byte order. For
// example, "Workbook" gives 16 bytes plus 2, 18 in all.
QByteArray Utf16Name(const QString& name) {
    QByteArray bytes(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    return bytes + QByteArray(2, '\0');
}

// A shared-strings part holding the one text.
QByteArray SharedStrings(const QString& text) {
    // The text goes in without XML escaping, so callers pass text without markup characters, only
    // repeated letters.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
           "spreadsheetml/2006/main\" count=\"1\" uniqueCount=\"1\"><si><t>" +
           text.toUtf8() + "</t></si></sst>";
}

// An xlsx whose first sheet holds the text alone, in A1, through the shared strings.
TMaker OneSharedText(const QString& text, const QString& name) {
    // Works in two steps. It first writes a sheet whose A1 refers to shared string 0, then copies
    // that sheet with its shared-strings part replaced. The intermediate "sheet-" file stays in
    // the directory.
    return [=](const QDir& dir) {
        const QString sheet = dir.filePath(QStringLiteral("sheet-") + name);
        SheetFiles::XlsxWithRows(sheet, QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"));
        const QString path = dir.filePath(name);
        SheetFiles::ReplacePart(sheet, path, QStringLiteral("xl/sharedStrings.xml"), SharedStrings(text));
        return path;
    };
}

// A single float cell with value 1, used to make a row count as holding a value.
const QString ValueCell = QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"1\"/>");

} // namespace

// Each slot makes its file inside a fresh QTemporaryDir, which removes the file when the slot
// returns.
class TestWorkbook : public QObject {
    Q_OBJECT
private slots:
    void fixtureCells_data() {
        QTest::addColumn<QString>("extension");
        QTest::newRow("xls") << QStringLiteral("xls");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
        // The same FixtureRows are expected from all three formats.
        QTest::newRow("ods") << QStringLiteral("ods");
    }

    // The first sheet only, as shown: 1984 without decimals, 4.5 with a comma, the date as dd.mm.yyyy, the
    // formulas' values ("Том 2", 5), the blank row empty; nothing beyond the last row and column.
    void fixtureCells() {
        QFETCH(QString, extension);
        const TWorkbook book(SheetFiles::Fixture(extension));
        // LastRow is zero-based, so ten fixture rows give 9.
        QCOMPARE(book.LastRow(), FixtureRows.size() - 1);
        for (int row = 0; row < FixtureRows.size(); ++row)
            QCOMPARE(RowText(book, row, 6), FixtureRows.at(row));
        // Column 6 and row 10 lie just past the data, and the far cell lies beyond every format's
        // sheet size. Reads outside the data must return an empty string.
        QCOMPARE(book.CellText(0, 6), QString());
        QCOMPARE(book.CellText(10, 0), QString());
        QCOMPARE(book.CellText(500000, 20000), QString());
    }

    void lastRow_data() {
        QTest::addColumn<TMaker>("maker");
        QTest::addColumn<int>("lastRow");
        const QString value = QStringLiteral("<table:table-row>") + ValueCell + QStringLiteral("</table:table-row>");
        // Two value rows are followed by one styled row repeated 1,048,574 times, which reaches
        // 1,048,576 rows. Only rows 0 and 1 hold values, so LastRow is 1.
        QTest::newRow("ods: formatted rows repeated to the sheet's end")
            << OdsRows(value + value +
                           QStringLiteral("<table:table-row table:style-name=\"ro1\" "
                                          "table:number-rows-repeated=\"1048574\"><table:table-cell "
                                          "table:style-name=\"ce1\" table:number-columns-repeated=\"16384\"/>"
                                          "</table:table-row>"),
                       QStringLiteral("formatted.ods"))
            << 1;
        // A string cell with an empty paragraph is not a value, so only row 0 counts.
        QTest::newRow("ods: an empty text is no value")
            << OdsRows(value + QStringLiteral("<table:table-row><table:table-cell office:value-type=\"string\">"
                                              "<text:p/></table:table-cell></table:table-row>"),
                       QStringLiteral("blank.ods"))
            << 0;
        // With no value anywhere, LastRow is -1, even though the repeats cover the full sheet.
        QTest::newRow("ods: no value at all")
            << OdsRows(QStringLiteral("<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell "
                                      "table:number-columns-repeated=\"16384\"/></table:table-row>"),
                       QStringLiteral("nothing.ods"))
            << -1;
        // Row 900000 carries only a style attribute and no value. The last value is in file row 2,
        // which is index 1.
        QTest::newRow("xlsx: formatted empty cells below the values")
            << XlsxRows(QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"
                                       "<row r=\"2\"><c r=\"B2\" t=\"n\"><v>8</v></c></row>"
                                       "<row r=\"900000\"><c r=\"A900000\" s=\"1\"/></row>"),
                        QStringLiteral("formatted.xlsx"))
            << 1;
    }

    // The last row is the last one that holds a value, whatever formatting runs on below it.
    void lastRow() {
        QFETCH(TMaker, maker);
        QFETCH(int, lastRow);
        QTemporaryDir dir;
        const TWorkbook book(maker(QDir(dir.path())));
        QCOMPARE(book.LastRow(), lastRow);
    }

    void cellKinds_data() {
        QTest::addColumn<TMaker>("maker");
        // In the xlsx row, A1 shows its cached 44263 under the date style, not its formula. B1's
        // bold style leaves 1.5 as 1,5, the boolean 1 reads ИСТИНА, the string formula shows its
        // cached ab, and the error cell reads empty.
        QTest::addColumn<QString>("cells");
        // Style 2 of the fixture xlsx is its date format, style 1 its bold title.
        QTest::newRow("xlsx") << XlsxRows(QStringLiteral(
                                              "<row r=\"1\"><c r=\"A1\" s=\"2\"><f>44262+1</f><v>44263</v></c>"
                                              "<c r=\"B1\" s=\"1\"><v>1.5</v></c><c r=\"C1\" t=\"b\"><v>1</v></c>"
                                              "<c r=\"D1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
                                              "<c r=\"E1\" t=\"e\"><v>#N/A</v></c><c r=\"F1\"><v>-3</v></c></row>"),
                                          QStringLiteral("kinds.xlsx"))
                              << QStringLiteral("08.03.2021|1,5|ИСТИНА|ab||-3");
        // The date's time of day is dropped, and the time reads hh:mm:ss. The percentage shows its
        // value 0,15 rather than its 15% text. The span and the two-blank element join into the
        // text while the annotation is left out, and the repeated cell fills two columns.
        QTest::newRow("ods")
            << OdsRows(QStringLiteral(
                           "<table:table-row>"
                           "<table:table-cell office:value-type=\"date\" office:date-value=\"2021-03-08T10:30:00\"/>"
                           "<table:table-cell office:value-type=\"time\" office:time-value=\"PT10H30M05S\"/>"
                           "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\"/>"
                           "<table:table-cell office:value-type=\"percentage\" office:value=\"0.15\"><text:p>15%"
                           "</text:p></table:table-cell>"
                           "<table:table-cell office:value-type=\"string\"><text:p>с <text:span>пометкой</text:span>"
                           "<text:s text:c=\"2\"/>и</text:p><office:annotation><text:p>заметка</text:p>"
                           "</office:annotation></table:table-cell>"
                           "<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"float\" "
                           "office:value=\"7\"/></table:table-row>"),
                       QStringLiteral("kinds.ods"))
            << QStringLiteral("08.03.2021|10:30:05|ЛОЖЬ|0,15|с пометкой  и|7|7");
    }

    // Every kind of cell reads as a Russian spreadsheet shows it; notes attached to a cell are not its text.
    void cellKinds() {
        QFETCH(TMaker, maker);
        QFETCH(QString, cells);
        QTemporaryDir dir;
        const TWorkbook book(maker(QDir(dir.path())));
        // The column count comes from the expected text: n separators give n + 1 columns, which is
        // 6 for xlsx and 7 for ods.
        QCOMPARE(RowText(book, 0, int(cells.count(QLatin1Char('|'))) + 1), cells);
    }

    void badFiles_data() {
        QTest::addColumn<TMaker>("maker");
        QTest::addColumn<QString>("says");
        const QString ods = QStringLiteral("ods");
        const QString xlsx = QStringLiteral("xlsx");
        const QString xls = QStringLiteral("xls");
        const QByteArray text = QStringLiteral("Это не таблица, а заметки.\n").toUtf8();
        // An extension outside the supported list is refused with the list of accepted formats.
        QTest::newRow("unsupported extension")
            << Bytes(text, QStringLiteral("books.doc"))
            << QStringLiteral("поддерживаются только таблицы xls, xlsx, ods и текстовые таблицы csv, tsv, txt");
        QTest::newRow("empty file") << Bytes(QByteArray(), QStringLiteral("empty.xls")) << QStringLiteral("пуст");
        // Plain text under a spreadsheet extension is called not a table, unlike the truncated
        // files below, which are called damaged.
        QTest::newRow("text renamed xlsx")
            << Bytes(text, QStringLiteral("notes.xlsx")) << QStringLiteral("не является таблицей");
        QTest::newRow("text renamed ods")
            << Bytes(text, QStringLiteral("notes.ods")) << QStringLiteral("не является таблицей");
        QTest::newRow("text renamed xls")
            << Bytes(text, QStringLiteral("notes.xls")) << QStringLiteral("не является таблицей");
        QTest::newRow("truncated xls") << Cut(xls, 0.5) << QStringLiteral("повреждён");
        QTest::newRow("truncated xlsx") << Cut(xlsx, 0.5) << QStringLiteral("повреждён");
        QTest::newRow("truncated ods") << Cut(ods, 0.7) << QStringLiteral("повреждён");
        // A cut of 0.0005 still counts as damaged, not as text, so a partial signature is enough
        // to claim the format.
        QTest::newRow("cut inside the signature") << Cut(xlsx, 0.0005) << QStringLiteral("повреждён");
        // When the contents are another supported format, the message names that format.
        QTest::newRow("xlsx renamed xls") << Copy(SheetFiles::Fixture(xlsx), QStringLiteral("renamed.xls"))
                                          << QStringLiteral("а по содержимому — книга Excel (xlsx)");
        QTest::newRow("ods renamed xlsx") << Copy(SheetFiles::Fixture(ods), QStringLiteral("renamed.xlsx"))
                                          << QStringLiteral("а по содержимому — таблица OpenDocument (ods)");
        QTest::newRow("xls renamed ods") << Copy(SheetFiles::Fixture(xls), QStringLiteral("renamed.ods"))
                                         << QStringLiteral("а по содержимому — книга Excel 97–2003 (xls)");
        // The archive is a real OpenDocument package, but its mimetype names a text document, so
        // it is refused as not a table.
        QTest::newRow("zip whose mimetype is a text document")
            << Part(ods, QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text",
                    QStringLiteral("letter.ods"))
            << QStringLiteral("не является таблицей");
        QTest::newRow("xls protected by a password")
            << Copy(SheetFiles::DataFile(QStringLiteral("password.xls")), QStringLiteral("password.xls"))
            << QStringLiteral("защищён паролем");
        QTest::newRow("ods protected by a password")
            << Copy(SheetFiles::DataFile(QStringLiteral("password.ods")), QStringLiteral("password.ods"))
            << QStringLiteral("защищён паролем");
        // An xlsx saved with a password is a compound file with an EncryptedPackage stream in place of the zip.
        QTest::newRow("xlsx protected by a password")
            << PatchedXls(Utf16Name(QStringLiteral("Workbook")) + QByteArray(46, '\0') + "\x12",
                          Utf16Name(QStringLiteral("EncryptedPackage")) + QByteArray(30, '\0') + "\x22",
                          QStringLiteral("password.xlsx"))
            << QStringLiteral("защищён паролем");
        // 536,870,911 days: FreeXL would count them one by one, a second a cell.
        QTest::newRow("xls date far beyond the year 9999")
            << PatchedXls(QByteArray::fromHex("9eb30200"), QByteArray::fromHex("feffff7f"), QStringLiteral("date.xls"))
            << QStringLiteral("дата после 9999 года в строке 9");
        // A zip bomb whose headers lie: 300 MB of blanks stated as 4 KB. Reading stops past the stated size.
        QTest::newRow("zip part that claims 4 KB and unpacks to 300 MB") << TMaker([](const QDir& dir) {
            const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
            const QString part = QStringLiteral("xl/worksheets/sheet1.xml");
            // Rewrites the part as 300 << 20 = 314,572,800 blanks and then patches only its stated
            // size in the archive down to 4096. This leaves the directory understating the part.
            SheetFiles::ReplacePartWithBlanks(SheetFiles::Fixture(QStringLiteral("xlsx")), path, part, 300 << 20);
            SheetFiles::PatchZipSize(path, part, 4096);
            return path;
        }) << QStringLiteral("распаковывается больше, чем указано в архиве");
        // The same understated size on the ods content part must be caught the same way.
        QTest::newRow("ods content that claims 4 KB and unpacks to 300 MB") << TMaker([](const QDir& dir) {
            const QString path = dir.filePath(QStringLiteral("bomb.ods"));
            const QString part = QStringLiteral("content.xml");
            SheetFiles::ReplacePartWithBlanks(SheetFiles::Fixture(QStringLiteral("ods")), path, part, 300 << 20);
            SheetFiles::PatchZipSize(path, part, 4096);
            return path;
        }) << QStringLiteral("распаковывается больше, чем указано в архиве");
        // Here content.xml holds a spreadsheet body with no table at all.
        QTest::newRow("ods without a sheet")
            << Part(ods, QStringLiteral("content.xml"),
                    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">"
                    "<office:body><office:spreadsheet/></office:body></office:document-content>",
                    QStringLiteral("nosheet.ods"))
            << QStringLiteral("нет ни одного листа");
        // Opening a pipe waits for a writer for good; a device is read without end.
        QTest::newRow("named pipe") << TMaker([](const QDir& dir) {
            const QString path = dir.filePath(QStringLiteral("pipe.xlsx"));
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
            return path;
        }) << QStringLiteral("не может быть импортирован: это именованный канал (FIFO), а не обычный файл");
        QTest::newRow("link to /dev/zero") << TMaker([](const QDir& dir) {
            const QString path = dir.filePath(QStringLiteral("zero.xls"));
            // The link carries an xls name but the message describes a device, so the check looks
            // at what the link points to.
            QFile::link(QStringLiteral("/dev/zero"), path);
            return path;
        }) << QStringLiteral("это устройство, а не обычный файл");
        QTest::newRow("folder") << TMaker([](const QDir& dir) {
            // A folder with a spreadsheet extension must be refused by kind, not by contents.
            dir.mkdir(QStringLiteral("folder.ods"));
            return dir.filePath(QStringLiteral("folder.ods"));
        }) << QStringLiteral("это папка, а не обычный файл");
        // Here content.xml stops inside an open row, so its unclosed elements read as damage.
        QTest::newRow("ods whose content breaks off")
            << Part(ods, QStringLiteral("content.xml"),
                    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>"
                    "<office:spreadsheet><table:table><table:table-row>",
                    QStringLiteral("broken.ods"))
            << QStringLiteral("повреждён");
    }

    // Each bad file is refused with a message that names it and says what is wrong.
    void badFiles() {
        QFETCH(TMaker, maker);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = maker(QDir(dir.path()));
        // Constructing the workbook must throw ESpreadsheetError. The message must carry the file
        // name in guillemets, the cause and the full path in native separators.
        Refusal::Check<ESpreadsheetError>([&path] { const TWorkbook book(path); },
                                          {QStringLiteral("«") + QFileInfo(path).fileName() + QStringLiteral("»"), says,
                                           QDir::toNativeSeparators(path)});
    }

    void hostileSizes_data() {
        QTest::addColumn<TMaker>("maker");
        QTest::addColumn<QString>("limit");
        // 0x80000000 is 2,147,483,648 bytes, which is eight times the 256 MB limit named in the
        // message.
        QTest::newRow("zip part that claims to unpack to 2 GB") << TMaker([](const QDir& dir) {
            const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
            QFile::copy(SheetFiles::Fixture(QStringLiteral("xlsx")), path);
            // The copy is made owner-writable before PatchZipSize alters it.
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            SheetFiles::PatchZipSize(path, QStringLiteral("xl/worksheets/sheet1.xml"), 0x80000000u);
            return path;
        }) << QStringLiteral("предел — 256 МБ");
        // An honest bomb: the directory states what the part unpacks to, a thousand times what it packs to. It is
        // refused from the directory alone; read, it would take seconds of blanks.
        QTest::newRow("zip part of 300 MB of blanks, packed a thousand times") << TMaker([](const QDir& dir) {
            const QString path = dir.filePath(QStringLiteral("dense.xlsx"));
            // The sizes are left as written, so only the ratio of unpacked to packed size can
            // refuse this file.
            SheetFiles::ReplacePartWithBlanks(SheetFiles::Fixture(QStringLiteral("xlsx")), path,
                                              QStringLiteral("xl/worksheets/sheet1.xml"), 300 << 20);
            return path;
        }) << QStringLiteral("предел — 256 МБ частей, сжатых больше чем в 100 раз");
        // Five parts of 250 MB each, packed in a few kilobytes: each below the bound, together far past it.
        QTest::newRow("zip parts that claim to unpack to 1.25 GB together") << TMaker([](const QDir& dir) {
            const QString path = dir.filePath(QStringLiteral("parts.xlsx"));
            QFile::copy(SheetFiles::Fixture(QStringLiteral("xlsx")), path);
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            for (const char* part : {"xl/styles.xml", "xl/worksheets/sheet2.xml", "docProps/core.xml",
                                     "docProps/app.xml", "docProps/custom.xml"})
                SheetFiles::PatchZipSize(path, QString::fromLatin1(part), 250u << 20);
            return path;
        }) << QStringLiteral("предел — 256 МБ частей, сжатых больше чем в 100 раз");
        // XFE is one column past XFD, the last of 16384.
        QTest::newRow("xlsx value beyond the last column")
            << XlsxRows(QStringLiteral("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), QStringLiteral("wide.xlsx"))
            << QStringLiteral("предел — 16384 столбцов");
        // Row 1048577 is one past the last row of 1048576.
        QTest::newRow("xlsx value beyond the last row")
            << XlsxRows(QStringLiteral("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"),
                        QStringLiteral("tall.xlsx"))
            << QStringLiteral("предел — 1048576 строк");
        // A single cell repeated a million times crosses the 16384-column limit.
        QTest::newRow("ods value repeated over a million columns")
            << OdsRows(QStringLiteral("<table:table-row><table:table-cell office:value-type=\"float\" "
                                      "office:value=\"1\" table:number-columns-repeated=\"1000000\"/>"
                                      "</table:table-row>"),
                       QStringLiteral("wide.ods"))
            << QStringLiteral("предел — 16384 столбцов");
        // 2,000,000 repeated rows cross the 1,048,576-row limit.
        QTest::newRow("ods row of values repeated two million times")
            << OdsRows(QStringLiteral("<table:table-row table:number-rows-repeated=\"2000000\">") + ValueCell +
                           QStringLiteral("</table:table-row>"),
                       QStringLiteral("tall.ods"))
            << QStringLiteral("предел — 1048576 строк");
        // 2000 × 10000 = 20,000,000 cells, which is past 16,777,216. Both 2000 rows and 10000
        // columns stay within their own limits, so only the cell count refuses the file.
        QTest::newRow("ods cells that fill the sheet")
            << OdsRows(QStringLiteral("<table:table-row table:number-rows-repeated=\"2000\"><table:table-cell "
                                      "office:value-type=\"float\" office:value=\"1\" "
                                      "table:number-columns-repeated=\"10000\"/></table:table-row>"),
                       QStringLiteral("full.ods"))
            << QStringLiteral("предел — 16777216 ячеек");
        // DIMENSION of the first sheet: rows 0 to 10 (first, last + 1), columns 0 to 6.
        QTest::newRow("xls sheet that claims a million rows")
            << PatchedXls(QByteArray::fromHex("00020e00000000000a000000000006000000"),
                          QByteArray::fromHex("00020e000000000000001000000006000000"), QStringLiteral("tall.xls"))
            << QStringLiteral("предел — 65536 строк");
        // For xls the stated limits are 65536 rows and 256 columns, not the xlsx and ods limits.
        QTest::newRow("xls sheet that claims 60000 columns")
            << PatchedXls(QByteArray::fromHex("00020e00000000000a000000000006000000"),
                          QByteArray::fromHex("00020e00000000000a000000000060ea0000"), QStringLiteral("wide.xls"))
            << QStringLiteral("предел — 256 столбцов");
    }

    // A file that would make the reader allocate without bound is refused beyond a stated limit.
    void hostileSizes() {
        QFETCH(TMaker, maker);
        QFETCH(QString, limit);
        QTemporaryDir dir;
        const QString path = maker(QDir(dir.path()));
        // If the file is read, the test fails, and any exception other than ESpreadsheetError is
        // not caught here. Each message must carry the shared size phrase, the specific limit and
        // the file name.
        try {
            const TWorkbook book(path);
            QFAIL("the file was read");
        } catch (const ESpreadsheetError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("слишком велик для импорта")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(limit), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QFileInfo(path).fileName()), qPrintable(e.message()));
        }
    }

    // A cell as long as the limit, in two-byte characters, is read whole: the limit counts UTF-8 bytes.
    void longestCellIsRead() {
        QTemporaryDir dir;
        // U+0436 takes two bytes in UTF-8, so MaxCellBytes / 2 of them make exactly MaxCellBytes
        // bytes, as the CellBytes check below expects.
        const QString text(int(SheetLimits::MaxCellBytes / 2), QChar(0x0436));
        const QString path = OneSharedText(text, QStringLiteral("longest.xlsx"))(QDir(dir.path()));
        const TWorkbook book(path);
        QCOMPARE(book.CellText(0, 0), text);
        QCOMPARE(book.CellBytes(0, 0), SheetLimits::MaxCellBytes);
    }

    void overlongCellIsNotKept_data() {
        QTest::addColumn<TMaker>("maker");
        // In the ods row, 1100 elements of 1000 blanks each give 1,100,000 bytes of text from
        // about 25 KB of markup.
        QTest::addColumn<qint64>("bytes");
        // Blanks written as one element each: little XML, much text.
        QTest::newRow("ods cell of blanks that multiply")
            << OdsRows(QStringLiteral("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>") +
                           QStringLiteral("<text:s text:c=\"1000\"/>").repeated(1100) +
                           QStringLiteral("</text:p></table:table-cell></table:table-row>"),
                       QStringLiteral("blanks.ods"))
            << qint64(1100000);
        // One ASCII letter past the limit gives MaxCellBytes + 1 bytes.
        QTest::newRow("xlsx shared text one byte over")
            << OneSharedText(QString(int(SheetLimits::MaxCellBytes) + 1, QLatin1Char('x')), QStringLiteral("long.xlsx"))
            << SheetLimits::MaxCellBytes + 1;
        // One two-byte letter past the limit gives (MaxCellBytes / 2 + 1) × 2 = MaxCellBytes + 2
        // bytes, so the byte count reflects UTF-8 width.
        QTest::newRow("xlsx shared text of two-byte letters one letter over")
            << OneSharedText(QString(int(SheetLimits::MaxCellBytes / 2) + 1, QChar(0x0436)),
                             QStringLiteral("long.xlsx"))
            << SheetLimits::MaxCellBytes + 2;
        // Inline text, which bypasses the shared strings, is held to the same limit.
        QTest::newRow("xlsx inline text one byte over")
            << XlsxRows(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>") +
                            QString(int(SheetLimits::MaxCellBytes) + 1, QLatin1Char('x')) +
                            QStringLiteral("</t></is></c></row>"),
                        QStringLiteral("inline.xlsx"))
            << SheetLimits::MaxCellBytes + 1;
    }

    // A text past the longest value any field takes is not kept: the file is read, the cell knows its length and
    // reads empty, and the rest of the sheet is there.
    void overlongCellIsNotKept() {
        QFETCH(TMaker, maker);
        QFETCH(qint64, bytes);
        QTemporaryDir dir;
        const TWorkbook book(maker(QDir(dir.path())));
        // LastRow 0 shows that the row still counts. CellBytes keeps the full length while both
        // text forms read empty.
        QCOMPARE(book.LastRow(), 0);
        QCOMPARE(book.CellBytes(0, 0), bytes);
        QVERIFY(book.CellText(0, 0).isEmpty());
        QVERIFY(book.CellUtf8(0, 0).isEmpty());
    }

    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 5.0 << QStringLiteral("5");
        QTest::newRow("year") << 1984.0 << QStringLiteral("1984");
        QTest::newRow("negative whole") << -12.0 << QStringLiteral("-12");
        // Fractions use a decimal comma, as a Russian spreadsheet shows them.
        QTest::newRow("half") << 4.5 << QStringLiteral("4,5");
        QTest::newRow("negative fraction") << -0.25 << QStringLiteral("-0,25");
        // 0.1 + 0.2 is 0.30000000000000004 in binary, and it must read 0,3.
        QTest::newRow("binary noise") << 0.1 + 0.2 << QStringLiteral("0,3");
        QTest::newRow("many digits") << 123456789.125 << QStringLiteral("123456789,125");
        // Very large values switch to exponent form, here 1E+20.
        QTest::newRow("huge") << 1e20 << QStringLiteral("1E+20");
    }

    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CellText::Number(value), text);
    }

    void dateText() {
        // Serial 44263 with the default base reads 08.03.2021. The .75 fraction, 18:00, is dropped
        // from a date.
        QCOMPARE(CellText::Date(44263), QStringLiteral("08.03.2021"));
        QCOMPARE(CellText::Date(44263.75), QStringLiteral("08.03.2021"));
        // With a 1904 base passed in, serial 0 is that base day itself.
        QCOMPARE(CellText::Date(0, QDate(1904, 1, 1)), QStringLiteral("01.01.1904"));
        // Beyond the year 9999 a date format cannot show the number; it reads as the number.
        QCOMPARE(CellText::Date(1e7), QStringLiteral("10000000"));
        // 0.5 of a day is 12:00:00, and 1/86400 of a day adds one second.
        QCOMPARE(CellText::Time(0.5 + 1.0 / 86400), QStringLiteral("12:00:01"));
    }

    void formatKind_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        // Kinds are compared as int so the table can hold them in a plain int column.
        const int date = int(NumberFormat::TKind::Date);
        const int time = int(NumberFormat::TKind::Time);
        const int number = int(NumberFormat::TKind::Number);
        QTest::newRow("iso date") << QStringLiteral("yyyy\\-mm\\-dd") << date;
        QTest::newRow("russian date") << QStringLiteral("dd.mm.yyyy") << date;
        // The bracketed locale prefix is skipped, and the month name still marks a date.
        QTest::newRow("locale and month name") << QStringLiteral("[$-419]d mmmm yyyy") << date;
        QTest::newRow("month alone") << QStringLiteral("mmm") << date;
        QTest::newRow("time") << QStringLiteral("h:mm") << time;
        QTest::newRow("elapsed time") << QStringLiteral("[h]:mm:ss") << time;
        QTest::newRow("general") << QStringLiteral("General") << number;
        QTest::newRow("currency with quoted text") << QStringLiteral("# ##0,00\\ \"руб. и дни\"") << number;
        // The bracketed colour name contains a d but must not make the code a date.
        QTest::newRow("red negative") << QStringLiteral("0.00;[Red]-0.00") << number;
        QTest::newRow("percent") << QStringLiteral("0.00%") << number;
    }

    void formatKind() {
        QFETCH(QString, code);
        QFETCH(int, kind);
        QCOMPARE(int(NumberFormat::CodeKind(code)), kind);
    }
};

TOMELOG_REGISTER_TEST(TestWorkbook)
#include "TestWorkbook.moc"
