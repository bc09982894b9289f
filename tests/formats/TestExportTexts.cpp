#include "MemoryRowSource.h"
#include "SheetReader.h"
#include "TestRegistry.h"

#include "formats/export/HtmlWriter.h"
#include "formats/export/OdsWriter.h"
#include "formats/export/SheetCell.h"
#include "formats/export/TextWriter.h"
#include "formats/export/XlsWriter.h"
#include "formats/export/XlsxWriter.h"
#include "formats/report/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>
#include <zip.h>

using namespace Qt::StringLiterals;

using TKind = TRowSource::TColumnKind;

namespace {

// One title column and a comment column after it, so that a title's fault would show in the next cell too.
std::unique_ptr<TMemoryRowSource> Rows(const QStringList& titles) {
    auto rows = std::make_unique<TMemoryRowSource>(
        QList<TMemoryRowSource::TColumn>{{QStringLiteral("Title"), QStringLiteral("Название"), 200, TKind::Text},
                                         {QStringLiteral("Comment"), QStringLiteral("Комментарий"), 100, TKind::Text}});
    for (const QString& title : titles)
        rows->AddRow({title, QStringLiteral("после")});
    return rows;
}

// Sheets written and texts cut.
std::pair<int, int> WriteSheet(const QString& format, const TRowSource& rows, const QString& path) {
    if (format == QLatin1String("xls")) {
        TXlsWriter writer(rows, path);
        const int sheets = writer.Write();
        return {sheets, writer.CutCells()};
    }
    if (format == QLatin1String("xlsx")) {
        TXlsxWriter writer(rows, path);
        const int sheets = writer.Write();
        return {sheets, writer.CutCells()};
    }
    TOdsWriter writer(rows, path);
    const int sheets = writer.Write();
    return {sheets, writer.CutCells()};
}

void WriteAny(const QString& format, const TRowSource& rows, const QString& path) {
    if (format == QLatin1String("html"))
        THtmlWriter(rows, TReportTemplate::Default(rows), QString(), path).Write();
    else if (format == QLatin1String("txt"))
        TTextWriter(rows, TReportTemplate::Default(rows), QString(), path).Write();
    else
        WriteSheet(format, rows, path);
}

// Every XML part of a zip package, by name.
QList<std::pair<QString, QByteArray>> XmlParts(const QString& path) {
    QList<std::pair<QString, QByteArray>> parts;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        const QString name = QString::fromUtf8(stat.name);
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        parts.append({name, bytes});
    }
    zip_discard(zip);
    return parts;
}

// Empty when the bytes are UTF-8 holding only characters XML allows; otherwise the first offender.
QString ForbiddenCharacter(const QByteArray& bytes) {
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
        return QStringLiteral("invalid UTF-8");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        const bool pairHigh = QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pairHigh) {
            ++i;
            continue;
        }
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF || QChar::isSurrogate(u))
            return QStringLiteral("U+%1 at %2").arg(int(u), 4, 16, QLatin1Char('0')).arg(i);
    }
    return QString();
}

const QString Long = QString(100000, QLatin1Char('x'));

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What the writers make of titles that other programs could not read as they stand: characters XML forbids, a
// NUL, texts longer than a cell holds, and one very long value among short ones.
class TestExportTexts : public QObject {
    Q_OBJECT
private slots:
    void forbiddenCharactersLeaveFileReadable_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("written");
        const QList<std::tuple<const char*, QString, QString>> titles = {
            {"U+FFFE", QStringLiteral("До\uFFFEпосле"), QStringLiteral("До\uFFFDпосле")},
            {"U+FFFF", QStringLiteral("До") + QChar(0xFFFF) + QStringLiteral("после"), QStringLiteral("До\uFFFDпосле")},
            {"NUL", QStringLiteral("До") + QChar(0) + QStringLiteral("после"), QStringLiteral("До после")},
            {"C0 control", QStringLiteral("До\x01\x1Fпосле"), QStringLiteral("До  после")},
            {"lone high surrogate", QStringLiteral("До") + QChar(0xD800) + QStringLiteral("после"),
             QStringLiteral("До\uFFFDпосле")},
            {"lone low surrogate", QStringLiteral("До") + QChar(0xDC00) + QStringLiteral("после"),
             QStringLiteral("До\uFFFDпосле")},
            {"whole pair", QStringLiteral("До\U0001F600после"), QStringLiteral("До\U0001F600после")},
        };
        for (const char* format : {"xlsx", "ods", "html"})
            for (const auto& [name, title, written] : titles)
                QTest::addRow("%s, %s", format, name) << QString::fromLatin1(format) << title << written;
        // A report shows every control as a blank, so only the spreadsheets keep these.
        for (const char* format : {"xlsx", "ods"})
            QTest::addRow("%s, tab and line feed", format)
                << QString::fromLatin1(format) << QStringLiteral("До\tи\nпосле") << QStringLiteral("До\tи\nпосле");
    }

    // The file holds only characters XML allows, parses as XML, and the words on both sides of the offender
    // survive (a NUL used to end the text).
    void forbiddenCharactersLeaveFileReadable() {
        QFETCH(QString, format);
        QFETCH(QString, title);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.") + format);
        const auto rows = Rows({title});
        WriteAny(format, *rows, path);
        if (format == QLatin1String("html")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const QString problem = ForbiddenCharacter(bytes);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("<td>%1</td>").arg(written)));
            return;
        }
        const auto parts = XmlParts(path);
        QVERIFY(!parts.isEmpty());
        for (const auto& [name, bytes] : parts) {
            const QString problem = ForbiddenCharacter(bytes);
            QVERIFY2(problem.isEmpty(), qPrintable(name + QStringLiteral(": ") + problem));
            QXmlStreamReader xml(bytes);
            while (!xml.atEnd())
                xml.readNext();
            QVERIFY2(!xml.hasError(), qPrintable(name + QStringLiteral(": ") + xml.errorString()));
        }
        const QList<TReadSheet> sheets = SheetReader::ReadOrcusOrThrow(path);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].Rows.size(), 2);
        QCOMPARE(sheets[0].Rows[1][0].Text, written);
        QCOMPARE(sheets[0].Rows[1][1].Text, QStringLiteral("после"));
    }

    void longTextIsCutWithMark_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cut");
        const qsizetype max = TSheetCell::MaxChars;
        const QString mark(QChar(TSheetCell::CutMark));
        const QString fits(max, QLatin1Char('a'));
        const QString oneOver(max + 1, QLatin1Char('b'));
        // A character beyond the 16-bit range must not be split by the cut.
        const QString pairAtCut = QString(max - 2, QLatin1Char('c')) + QStringLiteral("\U0001F600tail");
        // FreeXL, the xls reader of the tests, cannot read texts this long; xlsLongTextIsCutWithMark counts them.
        for (const char* format : {"xlsx", "ods"}) {
            const QString f = QString::fromLatin1(format);
            QTest::addRow("%s, exactly a cell", format) << f << fits << fits << 0;
            QTest::addRow("%s, one character more", format) << f << oneOver << oneOver.left(max - 1) + mark << 1;
            QTest::addRow("%s, 100,000 characters", format) << f << Long << Long.left(max - 1) + mark << 1;
            QTest::addRow("%s, pair at the cut", format) << f << pairAtCut << pairAtCut.left(max - 2) + mark << 1;
        }
    }

    // A text longer than a spreadsheet cell holds is cut to the cell's size, its last character the mark, and the
    // writer counts it; the rest of the rows are written as they are.
    void longTextIsCutWithMark() {
        QFETCH(QString, format);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QFETCH(int, cut);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.") + format);
        const auto rows = Rows({QStringLiteral("Короткое"), title, QStringLiteral("Последнее")});
        const auto [sheets, cutCells] = WriteSheet(format, *rows, path);
        QCOMPARE(sheets, 1);
        QCOMPARE(cutCells, cut);
        const QList<TReadSheet> read =
            format == QLatin1String("xls") ? SheetReader::ReadXlsOrThrow(path) : SheetReader::ReadOrcusOrThrow(path);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].Rows.size(), 4);
        QCOMPARE(read[0].Rows[1][0].Text, QStringLiteral("Короткое"));
        QCOMPARE(read[0].Rows[2][0].Text.size(), expected.size());
        QVERIFY(read[0].Rows[2][0].Text == expected);
        QCOMPARE(read[0].Rows[2][1].Text, QStringLiteral("после"));
        QCOMPARE(read[0].Rows[3][0].Text, QStringLiteral("Последнее"));
    }

    void xlsLongTextIsCutWithMark_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<int>("cut");
        // A text that fits goes out in one byte a character; one with the mark in two.
        QTest::newRow("exactly a cell") << int(TSheetCell::MaxChars) << QByteArray("x") << 0;
        QTest::newRow("one character more") << int(TSheetCell::MaxChars) + 1 << QByteArray("x\0", 2) << 1;
        QTest::newRow("100,000 characters") << 100000 << QByteArray("x\0", 2) << 1;
    }

    // The xls writer cuts as the others do (it used to cut at 32,767 without a mark or a word). FreeXL reads no
    // text this long, and LibreOffice is no test dependency, so the shared string table's bytes are counted: the
    // characters kept, then the mark, in the workbook stream.
    void xlsLongTextIsCutWithMark() {
        QFETCH(int, length);
        QFETCH(QByteArray, kept);
        QFETCH(int, cut);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.xls"));
        const auto rows = Rows({QString(length, QLatin1Char('x'))});
        QCOMPARE(WriteSheet(QStringLiteral("xls"), *rows, path).second, cut);
        // The same workbook with a text of another letter tells which matches are not the text's.
        const QString other = dir.filePath(QStringLiteral("other.xls"));
        WriteSheet(QStringLiteral("xls"), *Rows({QString(length, QLatin1Char('y'))}), other);
        const auto count = [&kept](const QString& file) {
            const QByteArray bytes = FileBytes(file);
            qsizetype found = 0;
            for (qsizetype at = bytes.indexOf(kept); at >= 0; at = bytes.indexOf(kept, at + kept.size()))
                ++found;
            return found;
        };
        QCOMPARE(count(path) - count(other), cut ? TSheetCell::MaxChars - 1 : TSheetCell::MaxChars);
        QCOMPARE(FileBytes(path).contains(QByteArray("x\0\x26\x20", 4)), bool(cut));
    }

    void textColumnWidthIsBounded_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("one row") << 1;
        QTest::newRow("1,016 rows") << 1016;
    }

    // One 100,000-character title is written whole on its own line; the other lines are padded no wider than
    // the bound, so the file grows with its text, not with the longest value times the rows.
    void textColumnWidthIsBounded() {
        QFETCH(int, rows);
        QStringList titles(rows, QStringLiteral("Война и мир"));
        titles[0] = Long;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        const auto source = Rows(titles);
        TTextWriter(*source, TReportTemplate::Default(*source), QString(), path).Write();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), rows + 2);
        const qsizetype bound = TTextWriter::MaxColumnWidth + TTextWriter::Gap + QStringLiteral("Комментарий").size();
        QVERIFY2(lines[1].size() <= bound, qPrintable(QString::number(lines[1].size())));
        QCOMPARE(lines[2], Long + QStringLiteral("  после"));
        for (int line = 3; line < lines.size(); ++line) {
            QVERIFY2(lines[line].size() <= bound, qPrintable(QString::number(lines[line].size())));
            QVERIFY(lines[line].startsWith(QStringLiteral("Война и мир ")));
            QVERIFY(lines[line].endsWith(QStringLiteral("после")));
        }
        // Every short line is padded to the same place, so the second column still lines up.
        if (rows > 1)
            QCOMPARE(lines[3].indexOf(QStringLiteral("после")), TTextWriter::MaxColumnWidth + TTextWriter::Gap);
    }
};

TOMELOG_REGISTER_TEST(TestExportTexts)
#include "TestExportTexts.moc"
