#include "formats/export/SharedStrings.h"

#include "formats/export/BiffBuffer.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint16 SST = 0x00FC;
constexpr quint16 CONTINUE = 0x003C;
constexpr quint16 EXTSST = 0x00FF;
constexpr qsizetype MaxChars = 32767;

// Where a string starts: its stream offset and its offset inside the record that holds it, for EXTSST.
struct TBucketStart {
    quint32 StreamPos;
    quint16 RecordOffset;
};

// Fills SST and its CONTINUE records so that no record passes the BIFF limit. A string header never splits;
// a string whose characters run into a CONTINUE record repeats its option byte at that record's start.
class TSstRecords {
public:
    explicit TSstRecords(TBiffBuffer& stream) : FStream(stream) {}

    void Begin(quint32 total, quint32 unique) {
        FStream.BeginRecord(SST);
        FRecordStart = FStream.Size() - 4;
        FStream.U32(total);
        FStream.U32(unique);
    }

    TBucketStart Add(QStringView text) {
        const bool compressed = TBiffBuffer::IsCompressible(text);
        const int charBytes = compressed ? 1 : 2;
        if (Room() < 3 + charBytes)
            Continue();
        const TBucketStart start{quint32(FStream.Size()), quint16(FStream.Size() - FRecordStart)};
        FStream.U16(quint16(text.size()));
        FStream.U8(compressed ? 0 : 1);
        qsizetype done = 0;
        while (done < text.size()) {
            qsizetype fit = Room() / charBytes;
            if (fit == 0) {
                Continue();
                FStream.U8(compressed ? 0 : 1);
                fit = Room() / charBytes;
            }
            const qsizetype count = std::min(fit, text.size() - done);
            FStream.Chars(text.sliced(done, count), compressed);
            done += count;
        }
        return start;
    }

    void End() { FStream.EndRecord(); }

private:
    qsizetype Room() const { return TBiffBuffer::MaxRecordData - (FStream.Size() - FRecordStart - 4); }

    void Continue() {
        FStream.EndRecord();
        FRecordStart = FStream.Size();
        FStream.BeginRecord(CONTINUE);
    }

    TBiffBuffer& FStream;
    qsizetype FRecordStart = 0;
};

__extension__ typedef unsigned __int128 TWide;

// Both halves of the full product folded together: every bit of either factor reaches the result.
quint64 Fold(quint64 a, quint64 b) {
    const TWide product = TWide(a) * b;
    return quint64(product) ^ quint64(product >> 64);
}

quint64 Word(const char* at) {
    return qFromUnaligned<quint64>(at);
}

// The last 1 to 16 bytes as two words, read without passing the end.
void Tail(const char* at, qsizetype size, quint64& low, quint64& high) {
    char bytes[16] = {};
    std::copy(at, at + size, bytes);
    low = Word(bytes);
    high = Word(bytes + 8);
}

} // namespace

quint32 TSharedStrings::Hash(QByteArrayView text) {
    // Sixteen bytes a step through a wide multiplication, a cell's text costing a few steps where QHash's
    // byte hash cost more than the look-up itself. Seeded per process, as QHash is, so that no file of texts
    // can be made to collide on purpose.
    constexpr quint64 K0 = 0xa0761d6478bd642fULL, K1 = 0xe7037ed1a0b428dbULL, K2 = 0x8ebc6af09c88c6e3ULL;
    const char* at = text.data();
    qsizetype left = text.size();
    quint64 hash = quint64(qGlobalQHashSeed()) ^ Fold(quint64(left) ^ K0, K1);
    for (; left > 16; left -= 16, at += 16)
        hash = Fold(Word(at) ^ K1 ^ hash, Word(at + 8) ^ K2);
    quint64 low = 0, high = 0;
    if (left > 0)
        Tail(at, left, low, high);
    hash = Fold(low ^ K1 ^ hash, high ^ K2);
    hash = Fold(hash ^ K0, K2);
    return quint32(hash ^ (hash >> 32));
}

QByteArray TSharedStrings::Utf8(const QString& text) {
    // A cell's text comes clean (whole surrogate pairs only), so its UTF-8 gives it back unchanged.
    return QStringView(text).left(MaxChars).toUtf8();
}

quint32 TSharedStrings::Add(const QString& text) {
    return AddUtf8(Utf8(text));
}

quint32 TSharedStrings::AddUtf8(QByteArrayView text) {
    return Add(Key(text));
}

TSharedStrings::TKey TSharedStrings::Key(QByteArrayView text) {
    return {text, Hash(text)};
}

void TSharedStrings::FetchSlot(const TKey& key) const {
    if (!FSlots.empty())
        __builtin_prefetch(&FSlots[key.Hash & (FSlots.size() - 1)]);
}

void TSharedStrings::FetchText(const TKey& key) const {
    if (FSlots.empty())
        return;
    const TSlot& slot = FSlots[key.Hash & (FSlots.size() - 1)];
    if (slot.Text && slot.Hash == key.Hash)
        __builtin_prefetch(slot.Text);
}

quint32 TSharedStrings::Add(const TKey& key) {
    ++FTotal;
    // At most half full, so that a miss ends soon.
    if (2 * (FTexts.size() + 1) > FSlots.size())
        Grow();
    const size_t mask = FSlots.size() - 1;
    size_t at = key.Hash & mask;
    for (; FSlots[at].Text; at = (at + 1) & mask)
        if (FSlots[at].Hash == key.Hash && Kept(FSlots[at].Text) == key.Text)
            return FSlots[at].Index;
    const auto index = quint32(FTexts.size());
    const char* kept = Keep(key.Text);
    FTexts.push_back(kept);
    FSlots[at] = {kept, key.Hash, index};
    return index;
}

const char* TSharedStrings::Keep(QByteArrayView text) {
    // A cell's text is at most 32,767 UTF-16 units, so its UTF-8 length fits four bytes.
    const qsizetype need = qsizetype(sizeof(quint32)) + text.size();
    if (need > FFreeSize) {
        constexpr qsizetype BlockSize = 1 << 20;
        const qsizetype size = std::max(BlockSize, need);
        FBlocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(size)));
        FFree = FBlocks.back().get();
        FFreeSize = size;
    }
    char* kept = FFree;
    qToUnaligned(quint32(text.size()), kept);
    std::copy(text.begin(), text.end(), kept + sizeof(quint32));
    FKeptBytes += text.size();
    FFree += need;
    FFreeSize -= need;
    return kept;
}

QByteArrayView TSharedStrings::Kept(const char* kept) {
    return {kept + sizeof(quint32), qsizetype(qFromUnaligned<quint32>(kept))};
}

void TSharedStrings::Grow() {
    std::vector<TSlot> grown(std::max<size_t>(1024, 2 * FSlots.size()));
    const size_t mask = grown.size() - 1;
    for (const TSlot& slot : FSlots) {
        if (!slot.Text)
            continue;
        size_t at = slot.Hash & mask;
        while (grown[at].Text)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    FSlots.swap(grown);
}

qsizetype TSharedStrings::WriteBound() const {
    // A character takes at most two bytes, no more than its UTF-8; each record (at least 8,219 bytes of it filled)
    // adds a header and an option byte; EXTSST has at most 129 buckets.
    const qsizetype data = 12 + 3 * qsizetype(Unique()) + 2 * FKeptBytes;
    return data + (data / 8219 + 1) * 5 + 8 + 129 * 8;
}

void TSharedStrings::Write(TBiffBuffer& stream) const {
    // Excel wants at least 8 strings a bucket and keeps the index within one record.
    const int perBucket = std::max(8, (Unique() + 127) / 128);
    QList<TBucketStart> buckets;
    TSstRecords records(stream);
    records.Begin(FTotal, quint32(Unique()));
    // Every kept text is whole UTF-8, decoded into one buffer reused from text to text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::vector<QChar> chars;
    for (int i = 0; i < Unique(); ++i) {
        const QByteArrayView bytes = Kept(FTexts[size_t(i)]);
        chars.resize(std::max(chars.size(), size_t(bytes.size())));
        const QChar* end = decoder.appendToBuffer(chars.data(), bytes);
        const TBucketStart start = records.Add(QStringView(chars.data(), end));
        if (i % perBucket == 0)
            buckets.append(start);
    }
    records.End();
    stream.BeginRecord(EXTSST);
    stream.U16(quint16(perBucket));
    for (const TBucketStart& bucket : buckets) {
        stream.U32(bucket.StreamPos);
        stream.U16(bucket.RecordOffset);
        stream.U16(0);
    }
    stream.EndRecord();
}
