#include "formats/export/SharedStrings.h"

#include "formats/export/BiffBuffer.h"

#include <QList>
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

    TBucketStart Add(const QString& text) {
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
            FStream.Chars(text, compressed, done, count);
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

} // namespace

quint32 TSharedStrings::Add(const QString& text) {
    ++FTotal;
    const QString cut = text.size() > MaxChars ? text.left(MaxChars) : text;
    const auto found = FIndex.constFind(cut);
    if (found != FIndex.constEnd())
        return *found;
    const quint32 index = quint32(FStrings.size());
    FIndex.insert(cut, index);
    FStrings.append(cut);
    return index;
}

void TSharedStrings::Write(TBiffBuffer& stream) const {
    // Excel wants at least 8 strings a bucket and keeps the index within one record.
    const int perBucket = std::max(8, (Unique() + 127) / 128);
    QList<TBucketStart> buckets;
    TSstRecords records(stream);
    records.Begin(FTotal, quint32(Unique()));
    for (int i = 0; i < Unique(); ++i) {
        const TBucketStart start = records.Add(FStrings.at(i));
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
