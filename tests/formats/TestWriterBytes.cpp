/*
 * Checks that every export format writes the same file whether the row source hands its text cells
 * over as text or as raw bytes. Rows builds a fixed four-column table around one cell value. Write
 * picks the writer by format name. Written reads the file back, or for ods only the content.xml
 * part of the package. Each data row is written twice per format from the same rows, with
 * SetOffersUtf8 switched between the writes, and the two results must be equal and the text-based
 * one non-empty.
 */
#include "MemoryRowSource.h"
#include "TestRegistry.h"

#include "formats/export/HtmlWriter.h"
#include "formats/export/OdsWriter.h"
#include "formats/export/TextWriter.h"
#include "formats/export/XlsWriter.h"
#include "formats/report/ReportTemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <zip.h>

using namespace Qt::StringLiterals;

using TKind = TRowSource::TColumnKind;

namespace {

// The cell under test as a title and again as a comment, among ordinary cells, twice over, so that a text seen
// before (the xls string table) and the cells after it are written too.
std::unique_ptr<TMemoryRowSource> Rows(const QByteArray& cell) {
    // Title and Comment are the text columns that carry the cell under test; the date and number
    // columns put other cell kinds between them.
    auto rows = std::make_unique<TMemoryRowSource>(
        QList<TMemoryRowSource::TColumn>{{u"Title"_s, u"Название"_s, 200, TKind::Text},
                                         {u"StartDate"_s, u"Начато"_s, 60, TKind::Date},
                                         {u"Comment"_s, u"Комментарий"_s, 100, TKind::Text},
                                         {u"Rating"_s, u"Рейтинг"_s, 40, TKind::Number}});
    for (int copy = 0; copy < 2; ++copy) {
        // The first row puts the cell in the Title column, with fixed bytes in Comment and values
        // in the date and number columns.
        rows->AddRow({cell, 2460310.5, QByteArray("после"), QByteArray("5")});
        // The second row swaps roles: a fixed title and the cell as Comment, while the null
        // QVariants leave the date and rating empty.
        rows->AddRow({QByteArray("Война и мир"), QVariant(), cell, QVariant()});
    }
    return rows;
}

// Any name other than xls, ods or html falls through to the text writer, which is how "txt"
// reaches it. The html and text writers take the default report template for these same rows and
// an empty string as their third argument.
void Write(const QString& format, const TRowSource& rows, const QString& path) {
    if (format == QLatin1String("xls"))
        TXlsWriter(rows, path).Write();
    else if (format == QLatin1String("ods"))
        TOdsWriter(rows, path).Write();
    else if (format == QLatin1String("html"))
        THtmlWriter(rows, TReportTemplate::Default(rows), QString(), path).Write();
    else
        TTextWriter(rows, TReportTemplate::Default(rows), QString(), path).Write();
}

// The file's bytes; of a package, its content part, as the package's times may differ from one second to the next.
QByteArray Written(const QString& format, const QString& path) {
    // Every format but ods is compared as the whole file. An unreadable file yields an empty
    // array, which the caller's non-empty check then rejects.
    if (format != QLatin1String("ods")) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray bytes;
    int error = 0;
    // The path is encoded the platform's way for the C library; on failure the function returns
    // the still empty array.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return bytes;
    zip_stat_t stat;
    // Only content.xml is read; a package without it gives an empty result.
    if (zip_stat(zip, "content.xml", 0, &stat) == 0) {
        // The buffer is sized from the part's uncompressed size before the single read fills it.
        bytes.resize(qsizetype(stat.size));
        zip_file_t* file = zip_fopen(zip, "content.xml", 0);
        // A failed open or a short read clears the bytes, so a partial part can never compare
        // equal to a whole one.
        if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
            bytes.clear();
        if (file)
            zip_fclose(file);
    }
    // The archive was opened read-only, so discarding it closes it without writing anything back.
    zip_discard(zip);
    return bytes;
}

} // namespace

// The writers copy a cell's bytes straight from the rows when the rows hold them; whatever those bytes are, the
// file must be the one the cell's text gives, byte for byte.
class TestWriterBytes : public QObject {
    Q_OBJECT
private slots:
    // Rows run from valid text through controls, noncharacters and malformed sequences to lengths
    // around 32767 and far beyond. The writers are only required to agree with themselves, not to
    // produce any particular output.
    void cellBytesWriteAsTheirText_data() {
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("latin") << QByteArray("Plain words");
        QTest::newRow("cyrillic") << QByteArray("Преступление и наказание");
        QTest::newRow("markup") << QByteArray("<b>Tom & \"Jerry\"</b> 'x'");
        QTest::newRow("letter past the BMP") << QByteArray("\xF0\x9D\x90\x80 \xF0\x9F\x98\x80 смех");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("tab and line breaks") << QByteArray("a\tb\nc\r\nd");
        QTest::newRow("controls inside long ASCII runs") << QByteArray("abcdefghijklmno\x01pqrstuvwxyz0123\x7F"
                                                                       "456789\tABCDEFGHIJKLMNOPQ\x1F");
        QTest::newRow("invalid byte inside a long ASCII run") << QByteArray("abcdefgh\xFFijklmnopqrstuvwxyz");
        // The explicit length of 5 keeps the embedded NUL and the bytes after it; without it the
        // array would end at the NUL.
        QTest::newRow("NUL and controls") << QByteArray("a\0b\x01\x1F", 5);
        QTest::newRow("U+FFFE and U+FFFF") << QByteArray("a\xEF\xBF\xBE b\xEF\xBF\xBF");
        // The literal is split so that the letter after a hex escape starts a new string; a, b and
        // c are hex digits and would otherwise be read as part of the escape.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "a\xEF\xBB\xBF");
        QTest::newRow("noncharacters") << QByteArray("\xEF\xB7\x90 \xF0\x9F\xBF\xBE");
        QTest::newRow("encoded surrogate") << QByteArray("x\xED\xA0\x80y\xED\xBF\xBF");
        // Split for the same reason: each of a, b and c would extend the hex escape before it.
        QTest::newRow("invalid bytes") << QByteArray("a\xFF"
                                                     "b\x80"
                                                     "c\xC1\xBF");
        QTest::newRow("overlong forms") << QByteArray("\xC0\xAF \xE0\x80\xAF \xF0\x80\x80\xAF");
        QTest::newRow("sequence cut at the end") << QByteArray("ab\xD0");
        QTest::newRow("sequence cut inside") << QByteArray("a\xE2\x82z");
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80 \xF5\x80\x80\x80");
        // 32767 is the length the row name calls a cell's limit; the next row is one byte past it.
        QTest::newRow("as long as a cell holds") << QByteArray(32767, 'x');
        QTest::newRow("longer than a cell holds") << QByteArray(32768, 'x');
        // A two-byte letter repeated 32768 times gives 65536 bytes and 32768 characters, past the
        // limit counted either way.
        QTest::newRow("Cyrillic longer than a cell holds") << QByteArray("ж").repeated(32768);
        // 32766 bytes plus one four-byte letter make 32770 bytes, or 32768 UTF-16 units, so a cut
        // at 32767 in either count falls inside the letter.
        QTest::newRow("letter past the BMP at the cut") << QByteArray(32766, 'x') + QByteArray("\xF0\x9F\x98\x80");
        // 300 two-byte letters make 600 bytes before the closing word.
        QTest::newRow("long line of a text file") << QByteArray("ё").repeated(300) + QByteArray(" конец");
        QTest::newRow("eight bytes") << QByteArray("abcdefgh");
        QTest::newRow("markup after eight bytes") << QByteArray("abcdefgh<");
        QTest::newRow("markup at the ends of eight-byte runs") << QByteArray("abcdefg<hijklmno>pqrstuv&wxyz0123\"45678"
                                                                             "9A'BCDEFGHIJKLMN'");
        QTest::newRow("markup after letters of every length")
            << QByteArray("\xC3\xA9<\xE2\x82\xAC>\xF0\x9D\x90\x80&ж\"");
        QTest::newRow("longer than a web page cell in one piece")
            << QByteArray(70000, 'x') + QByteArray("<&>\"' ж \xF0\x9F\x98\x80");
        // Seven bytes repeated 150000 times give 1050000 bytes, with markup throughout.
        QTest::newRow("longer than the file's block") << QByteArray("ж <b> ").repeated(150000);
    }

    void cellBytesWriteAsTheirText() {
        QFETCH(QByteArray, cell);
        const std::unique_ptr<TMemoryRowSource> rows = Rows(cell);
        QTemporaryDir dir;
        // Each format writes its two files into the same temporary folder under different names;
        // the texts file is the reference.
        for (const QString& format : {u"xls"_s, u"ods"_s, u"html"_s, u"txt"_s}) {
            const QString fromTexts = dir.filePath(u"texts."_s + format);
            const QString fromBytes = dir.filePath(u"bytes."_s + format);
            // With the flag off the writers see only the rows' text; with it on they may take the
            // cell's bytes directly, which is the path under test.
            rows->SetOffersUtf8(false);
            Write(format, *rows, fromTexts);
            rows->SetOffersUtf8(true);
            Write(format, *rows, fromBytes);
            const QByteArray expected = Written(format, fromTexts);
            // A failed write would give two empty results that compare equal, so the reference
            // must be non-empty first; the message names the format.
            QVERIFY2(!expected.isEmpty(), qPrintable(format));
            QVERIFY2(Written(format, fromBytes) == expected, qPrintable(format));
        }
    }
};

TOMELOG_REGISTER_TEST(TestWriterBytes)
#include "TestWriterBytes.moc"
