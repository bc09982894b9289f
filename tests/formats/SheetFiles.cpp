/*
 * Makes altered copies of the spreadsheet fixtures for the import tests, rewriting parts of their
 * zip packages through libzip or patching the package bytes directly. Each replacing helper copies
 * the source to the target, makes it writable, opens it with libzip, adds the new part with
 * overwrite so it replaces or adds, and lets zip_close write the result. The bytes come from a
 * caller's buffer or, for very large parts, from a callback source that produces blanks on demand
 * and frees its own state. OdsWithRows and XlsxWithRows wrap row markup in a minimal document and
 * pass it to ReplacePart; PatchZipSize edits size fields of the finished archive without libzip.
 */
#include "SheetFiles.h"

#include "FileBytes.h"

#include <QTest>
#include <QtEndian>
#include <cstring>
#include <zip.h>

namespace {

// A zip source of blanks, handed out as libzip reads them.
struct TBlanks {
    zip_uint64_t Size;
    // Done counts blanks already handed out; OPEN resets it, so a second read of the source starts
    // again from zero.
    zip_uint64_t Done = 0;
    // The error reported back on ZIP_SOURCE_ERROR; the caller initialises it and ZIP_SOURCE_FREE
    // finishes it.
    zip_error_t Error{};
};

// Callback for zip_source_function: libzip passes the state pointer it was given and a command,
// and the return value is a byte count, 0 or -1 depending on the command.
zip_int64_t BlankSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* blanks = static_cast<TBlanks*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        blanks->Done = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Hands out at most length blanks and never more than remain: with Size 10 and Done 8 a
        // request of 4 gives 2, and the next read gives 0, which ends the data.
        const zip_uint64_t count = qMin(length, blanks->Size - blanks->Done);
        std::memset(data, ' ', size_t(count));
        blanks->Done += count;
        return zip_int64_t(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        // Only the size is marked valid, so libzip learns the uncompressed length without reading;
        // the return value is the size of the filled struct.
        stat->valid = ZIP_STAT_SIZE;
        stat->size = blanks->Size;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&blanks->Error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&blanks->Error);
        // libzip owns the state once the source exists and frees it through this command, which is
        // why the caller never deletes it.
        delete blanks;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Lists exactly the commands handled above; any other command is refused below with
        // ZIP_ER_OPNOTSUPP.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&blanks->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

namespace SheetFiles {

QString DataFile(const QString& name) {
    // TOMELOG_SOURCE_DIR is joined to the literal at compile time, so every name resolves inside
    // tests/formats/data/spreadsheets under that directory.
    return QStringLiteral(TOMELOG_SOURCE_DIR "/tests/formats/data/spreadsheets/") + name;
}

QString Fixture(const QString& extension) {
    return DataFile(QStringLiteral("books-small.") + extension);
}

void ReplacePart(const QString& source, const QString& target, const QString& name, const QByteArray& bytes) {
    // QFile::copy does not overwrite an existing file, so a target left from an earlier run is
    // removed first.
    QFile::remove(target);
    QVERIFY(QFile::copy(source, target));
    // The copy keeps the source's permissions, which may be read-only, and libzip must rewrite the
    // file.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(target).constData(), 0, &error);
    QVERIFY(archive);
    // libzip reads the buffer when the archive is closed; the copy lives until then.
    const QByteArray* kept = new QByteArray(bytes);
    // The last argument 0 tells libzip not to free the buffer, so kept is deleted here only after
    // zip_close has read it.
    zip_source_t* data = zip_source_buffer(archive, kept->constData(), zip_uint64_t(kept->size()), 0);
    QVERIFY(data);
    // ZIP_FL_OVERWRITE replaces a part of the same name, or adds the part when there is none.
    QVERIFY(zip_file_add(archive, name.toUtf8().constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) >= 0);
    // zip_close is where libzip actually reads the new data and writes the archive.
    QCOMPARE(zip_close(archive), 0);
    delete kept;
}

void ReplacePartWithBlanks(const QString& source, const QString& target, const QString& name, qint64 size) {
    QFile::remove(target);
    QVERIFY(QFile::copy(source, target));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(target).constData(), 0, &error);
    QVERIFY(archive);
    // Ownership of blanks passes to the source: BlankSource deletes it on ZIP_SOURCE_FREE.
    auto* blanks = new TBlanks{zip_uint64_t(size)};
    zip_error_init(&blanks->Error);
    zip_source_t* data = zip_source_function(archive, BlankSource, blanks);
    QVERIFY(data);
    QVERIFY(zip_file_add(archive, name.toUtf8().constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) >= 0);
    // The blanks are produced and compressed while zip_close writes, one read buffer at a time.
    QCOMPARE(zip_close(archive), 0);
}

void OdsWithRows(const QString& target, const QString& rowsXml) {
    // The second sheet holds one string cell, so a test can tell whether an import looks past the
    // first sheet; the first declares 16384 repeated columns before the rows.
    const QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Книги\">"
        "<table:table-column table:number-columns-repeated=\"16384\"/>%1</table:table>"
        "<table:table table:name=\"Другое\"><table:table-row><table:table-cell office:value-type=\"string\">"
        "<text:p>не импортировать</text:p></table:table-cell></table:table-row></table:table>"
        "</office:spreadsheet></office:body></office:document-content>");
    // arg puts rowsXml in place of %1, and the UTF-8 result becomes content.xml in a copy of the
    // ods fixture.
    ReplacePart(Fixture(QStringLiteral("ods")), target, QStringLiteral("content.xml"), content.arg(rowsXml).toUtf8());
}

void XlsxWithRows(const QString& target, const QString& rowsXml) {
    const QString sheet =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<sheetData>%1</sheetData></worksheet>");
    // Only sheet1.xml is replaced; every other part of the package stays as in the fixture.
    ReplacePart(Fixture(QStringLiteral("xlsx")), target, QStringLiteral("xl/worksheets/sheet1.xml"),
                sheet.arg(rowsXml).toUtf8());
}

void PatchZipSize(const QString& path, const QString& name, quint32 size) {
    QByteArray bytes = FileBytes::Read(path);
    const QByteArray fileName = name.toUtf8();
    const QByteArray central = QByteArrayLiteral("PK\x01\x02");
    // Walks each central directory entry by its signature, stepping 4 bytes past each hit so the
    // same one is not found again.
    for (qsizetype at = bytes.indexOf(central); at >= 0; at = bytes.indexOf(central, at + 4)) {
        // In a central entry the name length sits at offset 28 and the name at 46; entries whose
        // name differs even slightly are skipped.
        const quint16 nameLength = qFromLittleEndian<quint16>(bytes.constData() + at + 28);
        if (bytes.mid(at + 46, nameLength) != fileName)
            continue;
        // Offset 24 of the central entry holds the uncompressed size; offset 42 gives where the
        // part's local header starts.
        qToLittleEndian<quint32>(size, bytes.data() + at + 24);
        const quint32 local = qFromLittleEndian<quint32>(bytes.constData() + at + 42);
        // With a data descriptor (flag bit 3) the local header leaves its sizes zero.
        if ((qFromLittleEndian<quint16>(bytes.constData() + local + 6) & 8) == 0)
            qToLittleEndian<quint32>(size, bytes.data() + local + 22);
        // The patched bytes go back over the file after the first matching entry only.
        QVERIFY(FileBytes::Write(path, bytes));
        return;
    }
    // Reached only when no central entry bears the name.
    QFAIL("no such part in the package");
}

} // namespace SheetFiles
