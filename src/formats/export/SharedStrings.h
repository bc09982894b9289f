#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

class TBiffBuffer;

// The shared string table of an xls workbook: every text cell refers to its string by index, each text stored
// once. Written as SST with CONTINUE records and the EXTSST index that Excel uses to find strings quickly.
class TSharedStrings {
public:
    // Index of the text (cut to the 32,767 characters a cell holds), added when new.
    quint32 Add(const QString& text);
    // The same for a text given as UTF-8 that QString::fromUtf8 reads without a replacement; the table keeps
    // the bytes, so a text seen again costs a hash and a comparison of bytes and no QString.
    quint32 AddUtf8(QByteArrayView text);
    int Unique() const { return int(FEnds.size()); }

    // Writes SST, CONTINUE and EXTSST records at the end of the buffer, which starts the workbook stream.
    void Write(TBiffBuffer& stream) const;

private:
    // Open addressing over the texts' hashes: a look-up reads one slot and touches a text only when the hashes
    // match, where a node-based table chased a pointer and compared texts at every step.
    struct TSlot {
        size_t Hash = 0;
        quint32 Index = Empty;
    };
    static constexpr quint32 Empty = 0xFFFFFFFF;

    void Grow();
    QByteArrayView Kept(quint32 index) const;

    std::vector<TSlot> FSlots;
    // Every text once, in the order of their indexes, one after another in UTF-8.
    QByteArray FBytes;
    std::vector<qsizetype> FEnds;
    quint32 FTotal = 0;
};
