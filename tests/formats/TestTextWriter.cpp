#include "MemoryRowSource.h"
#include "TestRegistry.h"

#include "formats/export/TextWriter.h"
#include "formats/report/ReportTemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

using TKind = TRowSource::TColumnKind;

namespace {

// A cell as the file shows it: NULL as nothing, controls as blanks, broken UTF-8 as QString reads it.
QString Shown(const QVariant& value) {
    QString text = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = u' ';
    return text;
}

// The file the titles should give, padded column by column from their texts alone.
QByteArray Expected(const QStringList& captions, const QList<QVariantList>& rows) {
    QList<QStringList> lines{captions};
    for (const QVariantList& row : rows) {
        QStringList line;
        for (const QVariant& value : row)
            line.append(Shown(value));
        lines.append(line);
    }
    QList<qsizetype> widths(captions.size(), 0);
    for (const QStringList& line : lines)
        for (qsizetype column = 0; column < line.size(); ++column)
            widths[column] = std::min(std::max(widths[column], line[column].size()), TTextWriter::MaxColumnWidth);
    QString text;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString line;
        for (qsizetype column = 0; column < captions.size(); ++column)
            line += (column ? u"  "_s : QString()) + lines[index][column].leftJustified(widths[column]);
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
        if (index == 0) {
            qsizetype rule = TTextWriter::Gap * (widths.size() - 1);
            for (const qsizetype width : widths)
                rule += width;
            text += QString(rule, u'-') + u'\n';
        }
    }
    return text.toUtf8();
}

} // namespace

// The text file holds every cell once, padded to its column, whatever the cell is and however many there are: the
// writer keeps where each cell lies between measuring and writing (or, past the cells it keeps, reads them again),
// and no cell may be lost, cut or moved on the way.
class TestTextWriter : public QObject {
    Q_OBJECT
private slots:
    void linesHoldEveryCellPadded_data() {
        QTest::addColumn<bool>("bytes");
        QTest::addColumn<QList<QVariantList>>("rows");
        const QString wide(300, u'ж');
        const QString block(5 << 20, u'x');
        QList<QVariantList> manyRows;
        for (int row = 0; row < 6000; ++row)
            manyRows.append({u"Книга %1 "_s.arg(row).repeated(row % 40), row % 9 ? QVariant(u"после"_s) : QVariant()});
        const QList<std::pair<const char*, QList<QVariantList>>> tables = {
            {"no rows", {}},
            {"Cyrillic and past the BMP",
             {{u"Война и мир"_s, u"после"_s}, {u"Смайл \U0001F600 и \U0001D538"_s, u"ещё"_s}}},
            {"empty and NULL", {{u""_s, QVariant()}, {QVariant(), u"а"_s}, {u"б"_s, u""_s}}},
            {"tab and controls",
             {{u"До\tпосле"_s, u"a\x01"
                               u"b"_s},
              {u"Война"_s, u"\x1f"_s}}},
            {"combining marks", {{u"и\u0306 и\u0306"_s, u"е\u0308"_s}, {u"й"_s, u"ё"_s}}},
            {"wider than the bound", {{wide, u"после"_s}, {u"коротко"_s, u"после"_s}}},
            {"the bound and one more",
             {{QString(250, u'a'), u"после"_s}, {QString(251, u'b'), u"после"_s}, {u"c"_s, u"после"_s}}},
            {"longer than a block", {{u"до"_s, u"после"_s}, {block, u"после"_s}, {u"после"_s, block}}},
            {"rows over many blocks", manyRows},
        };
        for (const auto& [name, rows] : tables) {
            QTest::addRow("%s, the rows' bytes", name) << true << rows;
            QTest::addRow("%s, texts", name) << false << rows;
        }
        // Bytes that are no UTF-8 take the careful path only when the rows offer their bytes.
        QTest::addRow("broken UTF-8") << true
                                      << QList<QVariantList>{{QByteArray("\xff\xfe"
                                                                         "abc"),
                                                              u"после"_s},
                                                             {QByteArray("ok\xc3"), QByteArray("\xd0")}};
    }

    void linesHoldEveryCellPadded() {
        QFETCH(bool, bytes);
        QFETCH(QList<QVariantList>, rows);
        TMemoryRowSource source(
            {{u"Title"_s, u"Название"_s, 200, TKind::Text}, {u"Comment"_s, u"Комментарий"_s, 100, TKind::Text}});
        source.SetOffersUtf8(bytes);
        for (const QVariantList& row : rows) {
            QVariantList values;
            for (const QVariant& value : row)
                values.append(bytes && value.typeId() == QMetaType::QString ? QVariant(value.toString().toUtf8())
                                                                            : value);
            source.AddRow(values);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.txt"_s);
        const QByteArray expected = Expected({u"Название"_s, u"Комментарий"_s}, rows);
        const TReportTemplate report = TReportTemplate::Default(source);
        // Every cell kept, the first three (the rest read again), none.
        for (const size_t kept : {TTextWriter::MaxKeptCells, size_t(3), size_t(0)}) {
            TTextWriter writer(source, report, QString(), path);
            writer.SetKeptCells(kept);
            writer.Write();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray written = file.readAll();
            if (written != expected) {
                qsizetype at = 0;
                while (at < written.size() && at < expected.size() && written[at] == expected[at])
                    ++at;
                QFAIL(qPrintable(u"%1 cells kept: the files part at byte %2 of %3 (expected %4)"_s.arg(kept)
                                     .arg(at)
                                     .arg(written.size())
                                     .arg(expected.size())));
            }
        }
    }
};

TOMELOG_REGISTER_TEST(TestTextWriter)
#include "TestTextWriter.moc"
