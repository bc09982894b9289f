#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>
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
    int Unique() const { return int(FTexts.size()); }

    // A text's UTF-8 bytes and hash, so that a batch of texts can have their slots and kept texts fetched from
    // memory together before any is looked up: a table of a million texts misses the cache at every look-up.
    struct TKey {
        QByteArrayView Text;
        quint32 Hash = 0;
    };
    static TKey Key(QByteArrayView text);
    // The bytes Add keeps for a text.
    static QByteArray Utf8(const QString& text);
    // Asks for the key's first slot; once that is there, for the text it points at.
    void FetchSlot(const TKey& key) const;
    void FetchText(const TKey& key) const;
    quint32 Add(const TKey& key);

    // Writes SST, CONTINUE and EXTSST records at the end of the buffer, which starts the workbook stream.
    void Write(TBiffBuffer& stream) const;
    // The bytes Write adds at most.
    qsizetype WriteBound() const;

private:
    // Open addressing: a slot holds the text's hash and where its bytes are, so a look-up reads the slot and,
    // only when the hashes match, the kept bytes (their length in front of them, on the same cache line).
    struct TSlot {
        const char* Text = nullptr;
        quint32 Hash = 0;
        quint32 Index = 0;
    };

    static quint32 Hash(QByteArrayView text);
    void Grow();
    const char* Keep(QByteArrayView text);
    static QByteArrayView Kept(const char* kept);

    std::vector<TSlot> FSlots;
    // Every text once, as its length and its UTF-8 bytes, in blocks that never move once filled.
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FFree = nullptr;
    qsizetype FFreeSize = 0;
    // The kept texts in the order of their indexes.
    std::vector<const char*> FTexts;
    quint32 FTotal = 0;
    qsizetype FKeptBytes = 0;
};
