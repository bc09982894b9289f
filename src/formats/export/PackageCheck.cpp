#include "formats/export/PackageCheck.h"

#include "formats/export/ExportError.h"

#include <QDir>
#include <QFile>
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
    while (open >= 0 && open + 1 < xml.size() && (xml[open + 1] == '?' || xml[open + 1] == '!'))
        open = xml.indexOf('<', open + 1);
    if (open < 0)
        return QByteArray();
    qsizetype end = open + 1;
    while (end < xml.size() && xml[end] != ' ' && xml[end] != '>' && xml[end] != '/' && xml[end] != '\n' &&
           xml[end] != '\r')
        ++end;
    return "</" + xml.mid(open + 1, end - open - 1) + ">";
}

bool EntryWhole(zip_t* zip, zip_uint64_t index) {
    zip_stat_t stat;
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_NAME))
        return false;
    const QByteArray name(stat.name);
    if (!name.endsWith(".xml") && !name.endsWith(".rels"))
        return true;
    std::unique_ptr<zip_file_t, TEntryCloser> entry(zip_fopen_index(zip, index, 0));
    if (!entry)
        return false;
    QByteArray xml(qsizetype(stat.size), Qt::Uninitialized);
    if (zip_fread(entry.get(), xml.data(), stat.size) != zip_int64_t(stat.size))
        return false;
    const QByteArray closing = ClosingTag(xml);
    return !closing.isEmpty() && xml.trimmed().endsWith(closing);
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
