/*
 * Wraps a workbook stream into a compound document of 512-byte sectors holding one stream named
 * Workbook. TLayout counts the sectors of each part, Header, Directory, Fat and Difat build their
 * parts from it, and Write emits them after the header in sector order: stream, directory, FAT,
 * DIFAT. A stream shorter than MiniStreamCutoff is padded up to it.
 */
#include "formats/export/CompoundFile.h"

#include "formats/export/ExportFile.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace {

constexpr int SectorSize = 512;
constexpr int IdsPerSector = SectorSize / 4;
constexpr int HeaderFatIds = 109;
constexpr int MiniStreamCutoff = 4096;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

// Sectors in file order: the workbook stream, one directory sector, the FAT, then the DIFAT sectors that list
// FAT sectors beyond the 109 the header holds.
struct TLayout {
    quint32 Stream;
    quint32 Fat;
    quint32 Difat;

    // Sectors are numbered from the first one after the header; the stream takes 0 to Stream-1, so
    // the directory's number equals Stream.
    quint32 Directory() const { return Stream; }
    quint32 FirstFat() const { return Stream + 1; }
    quint32 FirstDifat() const { return Stream + 1 + Fat; }
    quint32 Total() const { return Stream + 1 + Fat + Difat; }

    static TLayout For(qint64 streamBytes) {
        TLayout layout{quint32((streamBytes + SectorSize - 1) / SectorSize), 1, 0};
        // The FAT must also map its own sectors and the DIFAT's; grow both until they cover everything.
        while (layout.Fat * IdsPerSector < layout.Total()) {
            ++layout.Fat;
            // Each DIFAT sector holds 127 FAT numbers plus a link to the next, so the count is the
            // FAT sectors past the header's 109 divided by 127, rounded up; e.g. 110 to 236 FAT
            // sectors need one, 237 need two.
            layout.Difat =
                layout.Fat > HeaderFatIds ? (layout.Fat - HeaderFatIds + IdsPerSector - 2) / (IdsPerSector - 1) : 0;
        }
        return layout;
    }
};

void Put16(QByteArray& bytes, int at, quint16 value) {
    qToLittleEndian(value, bytes.data() + at);
}

void Put32(QByteArray& bytes, int at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
}

QByteArray Header(const TLayout& layout) {
    QByteArray header(SectorSize, '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::copy(signature, signature + 8, header.begin());
    Put16(header, 24, 0x003E);
    Put16(header, 26, 0x0003);
    Put16(header, 28, 0xFFFE);
    Put16(header, 30, 9);
    Put16(header, 32, 6);
    Put32(header, 44, layout.Fat);
    Put32(header, 48, layout.Directory());
    Put32(header, 56, MiniStreamCutoff);
    Put32(header, 60, EndOfChain);
    Put32(header, 68, layout.Difat ? layout.FirstDifat() : EndOfChain);
    Put32(header, 72, layout.Difat);
    for (int i = 0; i < HeaderFatIds; ++i)
        Put32(header, 76 + 4 * i, quint32(i) < layout.Fat ? layout.FirstFat() + quint32(i) : FreeSect);
    return header;
}

void DirectoryEntry(QByteArray& sector, int index, const QString& name, quint8 type, quint32 child, quint32 start,
                    quint32 size) {
    const int at = index * 128;
    for (int i = 0; i < name.size(); ++i)
        Put16(sector, at + 2 * i, name.at(i).unicode());
    Put16(sector, at + 64, quint16(2 * (name.size() + 1)));
    sector[at + 66] = char(type);
    sector[at + 67] = 1; // black: a tree of one entry is trivially balanced
    // Both siblings are none; only the root's child field points to entry 1, the workbook.
    Put32(sector, at + 68, NoStream);
    Put32(sector, at + 72, NoStream);
    Put32(sector, at + 76, child);
    Put32(sector, at + 116, start);
    Put32(sector, at + 120, size);
}

QByteArray Directory(quint32 streamSize) {
    QByteArray sector(SectorSize, '\0');
    DirectoryEntry(sector, 0, QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    DirectoryEntry(sector, 1, QStringLiteral("Workbook"), 2, NoStream, 0, streamSize);
    // Entries 2 and 3 fill the rest of the sector; they stay zero except that their sibling and
    // child fields are set to none.
    for (int unused = 2; unused < 4; ++unused)
        for (int field = 68; field <= 76; field += 4)
            Put32(sector, unused * 128 + field, NoStream);
    return sector;
}

QByteArray Fat(const TLayout& layout) {
    std::vector<quint32> ids(size_t(layout.Fat) * IdsPerSector, FreeSect);
    for (quint32 i = 0; i < layout.Stream; ++i)
        ids[i] = i + 1 < layout.Stream ? i + 1 : EndOfChain;
    ids[layout.Directory()] = EndOfChain;
    for (quint32 i = 0; i < layout.Fat; ++i)
        ids[layout.FirstFat() + i] = FatSect;
    for (quint32 i = 0; i < layout.Difat; ++i)
        ids[layout.FirstDifat() + i] = DifSect;
    QByteArray bytes(qsizetype(ids.size()) * 4, '\0');
    for (size_t i = 0; i < ids.size(); ++i)
        Put32(bytes, int(i * 4), ids[i]);
    return bytes;
}

QByteArray Difat(const TLayout& layout) {
    // Filled with 0xFF so the unused slots of the last DIFAT sector read as FreeSect.
    QByteArray bytes(qsizetype(layout.Difat) * SectorSize, '\xFF');
    quint32 fat = HeaderFatIds;
    for (quint32 sector = 0; sector < layout.Difat; ++sector) {
        const int at = int(sector) * SectorSize;
        for (int i = 0; i < IdsPerSector - 1 && fat < layout.Fat; ++i, ++fat)
            Put32(bytes, at + 4 * i, layout.FirstFat() + fat);
        // The last four bytes of each DIFAT sector link to the next DIFAT sector, or end the
        // chain.
        Put32(bytes, at + SectorSize - 4, sector + 1 < layout.Difat ? layout.FirstDifat() + sector + 1 : EndOfChain);
    }
    return bytes;
}

} // namespace

void TCompoundFile::Write(TExportFile& file, QByteArrayView head, QByteArrayView tail) {
    const qint64 bytes = head.size() + tail.size();
    const qint64 streamSize = std::max<qint64>(bytes, MiniStreamCutoff);
    const TLayout layout = TLayout::For(streamSize);
    file.Write(Header(layout));
    file.Write(head.data(), head.size());
    file.Write(tail.data(), tail.size());
    // Pads the stream to whole sectors, including the gap up to MiniStreamCutoff when head and
    // tail together are shorter.
    file.Write(QByteArray(qint64(layout.Stream) * SectorSize - bytes, '\0'));
    file.Write(Directory(quint32(streamSize)));
    file.Write(Fat(layout));
    file.Write(Difat(layout));
}
