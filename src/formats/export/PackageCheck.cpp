/*
 * Checks a zip package that a library wrote. Every entry's stat must give its size and name. Each
 * .xml or .rels part is then read through in blocks, and its decompressed length is compared with
 * the size the archive records. Its last bytes must end with the closing tag of the root element
 * named in its first bytes. A failure on any entry becomes one EExportError naming the target.
 */
#include "formats/export/PackageCheck.h"

#include "formats/export/ExportError.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>
#include <zip.h>

namespace {

struct TZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct TEntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// The closing tag of the first element after the XML declaration.
QByteArray ClosingTag(const QByteArray& xml) {
    qsizetype open = xml.indexOf('<');
    // Skips the XML declaration, comments and doctype, whose second character is ? or !.
    while (open >= 0 && open + 1 < xml.size() && (xml[open + 1] == '?' || xml[open + 1] == '!'))
        open = xml.indexOf('<', open + 1);
    if (open < 0)
        return QByteArray();
    qsizetype end = open + 1;
    // The name ends at a space, >, / or line break, so <office:document-content xmlns... gives
    // office:document-content.
    while (end < xml.size() && xml[end] != ' ' && xml[end] != '>' && xml[end] != '/' && xml[end] != '\n' &&
           xml[end] != '\r')
        ++end;
    return "</" + xml.mid(open + 1, end - open - 1) + ">";
}

// The root element's name is near the start, its closing tag in the last bytes; a part of hundreds of megabytes
// (the sheet of a million rows) is read in blocks and never held whole.
constexpr qsizetype BlockSize = 1 << 20;
constexpr qsizetype HeadSize = 1 << 16;
constexpr qsizetype TailSize = 4096;

bool EntryWhole(zip_t* zip, zip_uint64_t index) {
    zip_stat_t stat;
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_NAME))
        return false;
    const QByteArray name(stat.name);
    // Parts with other names pass on their stat alone.
    if (!name.endsWith(".xml") && !name.endsWith(".rels"))
        return true;
    std::unique_ptr<zip_file_t, TEntryCloser> entry(zip_fopen_index(zip, index, 0));
    if (!entry)
        return false;
    QByteArray block(BlockSize, Qt::Uninitialized);
    QByteArray head;
    QByteArray tail;
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), block.data(), zip_uint64_t(BlockSize));
        if (read < 0)
            return false;
        if (read == 0)
            break;
        total += zip_uint64_t(read);
        const QByteArrayView got(block.constData(), qsizetype(read));
        if (head.size() < HeadSize)
            head += got.first(std::min(got.size(), HeadSize - head.size()));
        // A full block's last 4096 bytes replace the tail. A short last read is joined to the tail
        // kept so far, so a final block of 100 bytes still leaves 4096 bytes to look at.
        if (got.size() >= TailSize) {
            tail = got.last(TailSize).toByteArray();
        } else {
            tail += got;
            tail = tail.right(TailSize);
        }
    }
    // A byte count that differs from the recorded size marks the part as not whole.
    if (total != stat.size)
        return false;
    const QByteArray closing = ClosingTag(head);
    return !closing.isEmpty() && tail.trimmed().endsWith(closing);
}

} // namespace

void PackageCheck::RequireWhole(const QString& path, const QString& target) {
    int error = 0;
    std::unique_ptr<zip_t, TZipCloser> zip(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    bool whole = bool(zip);
    const zip_int64_t entries = whole ? zip_get_num_entries(zip.get(), 0) : 0;
    for (zip_int64_t index = 0; whole && index < entries; ++index)
        whole = EntryWhole(zip.get(), zip_uint64_t(index));
    if (!whole)
        throw EExportError(
            QStringLiteral("Не удалось записать файл «%1»: файл записан не полностью (нет места на диске?)")
                .arg(QDir::toNativeSeparators(target)));
}
