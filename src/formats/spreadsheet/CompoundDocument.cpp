/*
 * Parses an OLE2 compound file held in memory and hands out its streams by name. The constructor
 * runs ReadHeader, ReadFat and ReadDirectory in that order: the FAT needs the sector size and
 * count from the header, and the directory is itself a FAT chain. After that, only Stream and
 * HasStream are called. Every read goes through U16, U32 or SectorOffset, which check bounds and
 * end in Fail. Small streams come from the mini stream, which is the root entry's own stream cut
 * into 64-byte sectors and indexed by the mini FAT.
 */
#include "formats/spreadsheet/CompoundDocument.h"

#include "formats/spreadsheet/SheetErrors.h"

#include <cstring>

namespace {

// These FAT values are not sector numbers: the first ends a chain and the second marks an unused
// sector.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr int HeaderSize = 512;
// The header lists the first 109 FAT sectors itself; any more are found through the DIFAT chain.
constexpr int HeaderFatEntries = 109;
constexpr int EntrySize = 128;
const char Signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

} // namespace

TCompoundDocument::TCompoundDocument(const QString& path, QByteArray bytes) : FPath(path), FBytes(std::move(bytes)) {
    // A file under 512 bytes cannot hold the header, so it is refused before any header field is
    // read.
    if (!HasSignature(FBytes) || FBytes.size() < HeaderSize)
        Fail(QStringLiteral("нет заголовка составного файла"));
    ReadHeader();
    ReadFat();
    ReadDirectory();
}

bool TCompoundDocument::HasSignature(const QByteArray& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.constData(), Signature, 8) == 0;
}

void TCompoundDocument::Fail(const QString& detail) const {
    SheetErrors::Damaged(FPath, detail);
}

// Fields are little-endian; a field cut by the end of the file fails instead of being read.
quint32 TCompoundDocument::U32(qint64 offset) const {
    if (offset < 0 || offset + 4 > FBytes.size())
        Fail(QStringLiteral("чтение за концом файла"));
    const auto* p = reinterpret_cast<const uchar*>(FBytes.constData() + offset);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 TCompoundDocument::U16(qint64 offset) const {
    if (offset < 0 || offset + 2 > FBytes.size())
        Fail(QStringLiteral("чтение за концом файла"));
    const auto* p = reinterpret_cast<const uchar*>(FBytes.constData() + offset);
    return quint16(p[0] | p[1] << 8);
}

// The header fills the first sector-sized slot, so sector 0 follows it: with 512-byte sectors,
// sector 0 is at 512 and sector 3 at 2048.
qint64 TCompoundDocument::SectorOffset(quint32 sector) const {
    if (sector >= FSectorCount)
        Fail(QStringLiteral("ссылка на сектор за концом файла"));
    return (qint64(sector) + 1) << FSectorShift;
}

void TCompoundDocument::ReadHeader() {
    FSectorShift = U16(0x1E);
    FMiniShift = U16(0x20);
    // Only 512- and 4096-byte sectors and 64-byte mini sectors are accepted, so the shifts stay
    // small in every offset computed from them.
    if ((FSectorShift != 9 && FSectorShift != 12) || FMiniShift != 6)
        Fail(QStringLiteral("неверный размер сектора"));
    FMiniCutoff = U32(0x38);
    // The file must hold the header slot and one whole sector; the count below drops a cut-off
    // tail, e.g. 2000 bytes with 512-byte sectors give (2000 - 512) >> 9 = 2 sectors.
    if (FBytes.size() < (qint64(2) << FSectorShift))
        Fail(QStringLiteral("файл короче одного сектора"));
    // A file cut short keeps its last whole sectors; a partial one is not read.
    FSectorCount = quint64(FBytes.size() - (qint64(1) << FSectorShift)) >> FSectorShift;
}

void TCompoundDocument::ReadFat() {
    // A FAT with more sectors than the file cannot be real, and the bound also caps how large
    // fatList and FFat grow.
    const quint32 fatSectors = U32(0x2C);
    if (fatSectors > FSectorCount)
        Fail(QStringLiteral("таблица размещения больше файла"));
    std::vector<quint32> fatList;
    for (int i = 0; i < HeaderFatEntries && fatList.size() < fatSectors; ++i)
        fatList.push_back(U32(0x4C + 4 * i));
    // A FAT or DIFAT sector holds sector size / 4 entries: 128 for 512-byte sectors.
    const int perSector = (1 << FSectorShift) / 4;
    quint32 difat = U32(0x44);
    quint64 steps = 0;
    // In a DIFAT sector, every entry but the last names a FAT sector, and the last links to the
    // next DIFAT sector. A looping chain is stopped once it takes more steps than the file has
    // sectors.
    while (fatList.size() < fatSectors && difat != EndOfChain && difat != FreeSector) {
        if (++steps > FSectorCount)
            Fail(QStringLiteral("зацикленная таблица размещения"));
        const qint64 base = SectorOffset(difat);
        for (int i = 0; i < perSector - 1 && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(base + 4 * i));
        difat = U32(base + 4 * (perSector - 1));
    }
    if (fatList.size() < fatSectors)
        Fail(QStringLiteral("таблица размещения неполна"));
    // FFat takes every entry of every FAT sector: 3 FAT sectors of 128 entries give 384.
    FFat.reserve(fatList.size() * size_t(perSector));
    for (quint32 sector : fatList) {
        const qint64 base = SectorOffset(sector);
        for (int i = 0; i < perSector; ++i)
            FFat.push_back(U32(base + 4 * i));
    }
}

// Entry n of table names the sector after n. A number past the table or past sectors fails, and a
// chain as long as the table must revisit a sector, so a loop fails too.
std::vector<quint32> TCompoundDocument::Chain(quint32 start, const std::vector<quint32>& table, quint64 sectors) const {
    std::vector<quint32> chain;
    for (quint32 sector = start; sector != EndOfChain;) {
        if (sector >= table.size() || sector >= sectors || chain.size() >= table.size())
            Fail(QStringLiteral("цепочка секторов нарушена"));
        chain.push_back(sector);
        sector = table[sector];
    }
    return chain;
}

QByteArray TCompoundDocument::ReadChain(quint32 start, quint64 size) const {
    if (size > quint64(FBytes.size()))
        Fail(QStringLiteral("поток больше файла"));
    QByteArray data;
    const qint64 sectorSize = qint64(1) << FSectorShift;
    // An empty stream walks no chain, so its start sector is never checked.
    if (size == 0)
        return data;
    const std::vector<quint32> chain = Chain(start, FFat, FSectorCount);
    // A stream written in one piece (the usual case) is handed out in place, without a copy.
    bool contiguous = !chain.empty() && quint64(chain.size()) * quint64(sectorSize) >= size;
    // The stream is in one piece only when the chain covers size and each sector follows the one
    // before it.
    for (size_t i = 1; contiguous && i < chain.size(); ++i)
        contiguous = chain[i] == chain[i - 1] + 1;
    if (contiguous && SectorOffset(chain.front()) + qint64(size) <= FBytes.size())
        return QByteArray::fromRawData(FBytes.constData() + SectorOffset(chain.front()), qsizetype(size));
    // Otherwise the sectors are copied in chain order until size is reached, then cut: a size of
    // 1000 with 512-byte sectors copies 1024 bytes and keeps 1000.
    data.reserve(qsizetype(size));
    for (quint32 sector : chain) {
        data.append(FBytes.constData() + SectorOffset(sector), sectorSize);
        if (quint64(data.size()) >= size)
            break;
    }
    if (quint64(data.size()) < size)
        Fail(QStringLiteral("поток обрывается"));
    data.truncate(qsizetype(size));
    return data;
}

QByteArray TCompoundDocument::ReadMiniChain(quint32 start, quint64 size) const {
    const qint64 miniSize = qint64(1) << FMiniShift;
    // Mini sectors count only whole 64-byte slices of the mini stream, so a chain cannot point
    // past it; with no mini FAT the table is empty and every small stream fails as a broken chain.
    const quint64 miniSectors = quint64(FMiniStream.size()) / quint64(miniSize);
    QByteArray data;
    if (size == 0)
        return data;
    for (quint32 sector : Chain(start, FMiniFat, miniSectors)) {
        data.append(FMiniStream.constData() + qint64(sector) * miniSize, miniSize);
        if (quint64(data.size()) >= size)
            break;
    }
    if (quint64(data.size()) < size)
        Fail(QStringLiteral("поток обрывается"));
    data.truncate(qsizetype(size));
    return data;
}

void TCompoundDocument::ReadDirectory() {
    const qint64 sectorSize = qint64(1) << FSectorShift;
    // The directory chain starts at the sector named at 0x30; its 128-byte entries lie four to a
    // 512-byte sector.
    for (quint32 sector : Chain(U32(0x30), FFat, FSectorCount)) {
        const qint64 base = SectorOffset(sector);
        for (qint64 at = base; at < base + sectorSize; at += EntrySize) {
            // A name holds at most 32 UTF-16 units with its terminator. FreeXL converts a longer stated name
            // whole, reading past the entry and its own buffer, so such a directory is refused here.
            const int nameBytes = U16(at + 0x40);
            if (nameBytes > 64)
                Fail(QStringLiteral("имя в каталоге длиннее 64 байт"));
            TEntry entry;
            // The stated length counts bytes with the terminator: 12 bytes give 5 UTF-16 units,
            // and 0 or 1 give an empty name.
            entry.Name = QString::fromUtf16(reinterpret_cast<const char16_t*>(FBytes.constData() + at),
                                            qMax(0, nameBytes / 2 - 1));
            entry.Type = uchar(FBytes.at(at + 0x42));
            entry.Start = U32(at + 0x74);
            entry.Size = U32(at + 0x78);
            // Only files with 4096-byte sectors use the high half of the size; with 512-byte
            // sectors those bytes are ignored.
            if (sectorSize == 4096)
                entry.Size |= quint64(U32(at + 0x7C)) << 32;
            FEntries.push_back(entry);
        }
    }
    // Entry 0 must be the root (type 5); its stream is the mini stream that small streams live in.
    if (FEntries.empty() || FEntries.front().Type != 5)
        Fail(QStringLiteral("нет корневого каталога"));
    const TEntry& root = FEntries.front();
    FMiniStream = ReadChain(root.Start, root.Size);
    const quint32 miniFatStart = U32(0x3C);
    if (miniFatStart != EndOfChain && miniFatStart != FreeSector) {
        // The mini FAT's length at 0x40 is a sector count, turned into bytes here; a partial entry
        // at the end is skipped.
        const QByteArray table = ReadChain(miniFatStart, quint64(U32(0x40)) << FSectorShift);
        const auto* p = reinterpret_cast<const uchar*>(table.constData());
        for (qsizetype at = 0; at + 4 <= table.size(); at += 4)
            FMiniFat.push_back(quint32(p[at]) | quint32(p[at + 1]) << 8 | quint32(p[at + 2]) << 16 |
                               quint32(p[at + 3]) << 24);
    }
}

// The search starts at 1 to skip the root and looks only at stream entries (type 2); the first
// name that matches wins.
int TCompoundDocument::Find(const QString& name) const {
    for (size_t i = 1; i < FEntries.size(); ++i)
        if (FEntries[i].Type == 2 && FEntries[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QByteArray TCompoundDocument::Stream(const QString& name) const {
    const int index = Find(name);
    if (index < 0)
        Fail(QStringLiteral("нет потока %1").arg(name));
    const TEntry& entry = FEntries[size_t(index)];
    // Streams below the cutoff read from the header lie in the mini stream; the rest lie in
    // ordinary sectors.
    return entry.Size < FMiniCutoff ? ReadMiniChain(entry.Start, entry.Size) : ReadChain(entry.Start, entry.Size);
}
