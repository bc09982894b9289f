#include "TestRegistry.h"

#include "formats/export/ExportError.h"
#include "formats/export/PackageCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

namespace {

// A sheet part of about the given size: the declaration, the root element and rows, cut short when asked.
QByteArray SheetPart(qsizetype size, qsizetype cut) {
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"x\"><sheetData>";
    for (int row = 1; xml.size() < size; ++row)
        xml += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) +
               "\" t=\"inlineStr\"><is><t>Книга " + QByteArray::number(row) + "</t></is></c></row>";
    xml += "</sheetData></worksheet>\n";
    return xml.chopped(cut);
}

bool WriteZip(const QString& path, const QByteArray& part) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    zip_source_t* source = zip_source_buffer(zip, part.constData(), zip_uint64_t(part.size()), 0);
    if (!source || zip_file_add(zip, "xl/worksheets/sheet1.xml", source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

} // namespace

class TestPackageCheck : public QObject {
    Q_OBJECT
private slots:
    void cutPartsAreRefused_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("cut");
        QTest::addColumn<bool>("whole");
        QTest::newRow("small, whole") << qsizetype(2000) << qsizetype(0) << true;
        QTest::newRow("small, closing tag cut") << qsizetype(2000) << qsizetype(5) << false;
        QTest::newRow("small, last rows cut") << qsizetype(2000) << qsizetype(300) << false;
        // Larger than the blocks the check reads, so the closing tag is found across them.
        QTest::newRow("3 MiB, whole") << qsizetype(3 << 20) << qsizetype(0) << true;
        QTest::newRow("3 MiB, closing tag cut") << qsizetype(3 << 20) << qsizetype(3) << false;
        QTest::newRow("3 MiB, last rows cut") << qsizetype(3 << 20) << qsizetype(4096 + 20) << false;
    }

    // libxlsxwriter packs a sheet cut short by a full disk into a well-formed zip; the check finds it by its
    // missing closing tag, also in a part much larger than the blocks it reads.
    void cutPartsAreRefused() {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, cut);
        QFETCH(bool, whole);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("package.zip"));
        QVERIFY(WriteZip(path, SheetPart(size, cut)));
        const QString target = dir.filePath(QStringLiteral("Журнал.xlsx"));
        if (whole) {
            PackageCheck::RequireWhole(path, target);
            return;
        }
        try {
            PackageCheck::RequireWhole(path, target);
            QFAIL("a cut part passed the check");
        } catch (const EExportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("«%1»").arg(target)), qPrintable(e.message()));
        }
    }

    void notAZipIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("package.zip"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<worksheet></worksheet>");
        file.close();
        QVERIFY_THROWS_EXCEPTION(EExportError,
                                 PackageCheck::RequireWhole(path, dir.filePath(QStringLiteral("x.xlsx"))));
    }
};

TOMELOG_REGISTER_TEST(TestPackageCheck)
#include "TestPackageCheck.moc"
