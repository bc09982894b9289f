#include "formats/export/BiffBuffer.h"

#include <algorithm>

void TBiffBuffer::BeginRecord(quint16 type) {
    U16(type);
    FRecordStart = FBytes.size();
    U16(0);
}

void TBiffBuffer::EndRecord() {
    const quint16 length = quint16(FBytes.size() - FRecordStart - 2);
    qToLittleEndian(length, FBytes.data() + FRecordStart);
}

bool TBiffBuffer::IsCompressible(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

void TBiffBuffer::Chars(const QString& text, bool compressed, qsizetype from, qsizetype count) {
    if (count < 0)
        count = text.size() - from;
    const QChar* chars = text.constData() + from;
    // Every text of a sheet passes here: the characters go in as one block, not byte by byte.
    const qsizetype at = FBytes.size();
    if (compressed) {
        FBytes.resize(at + count);
        char* out = FBytes.data() + at;
        for (qsizetype i = 0; i < count; ++i)
            out[i] = char(chars[i].unicode());
        return;
    }
    FBytes.resize(at + 2 * count);
    qToLittleEndian<quint16>(chars, count, FBytes.data() + at);
}

void TBiffBuffer::ShortString(const QString& text) {
    const QString cut = text.left(255);
    const bool compressed = IsCompressible(cut);
    U8(quint8(cut.size()));
    U8(compressed ? 0 : 1);
    Chars(cut, compressed);
}

void TBiffBuffer::String(const QString& text) {
    const QString cut = text.left(32767);
    const bool compressed = IsCompressible(cut);
    U16(quint16(cut.size()));
    U8(compressed ? 0 : 1);
    Chars(cut, compressed);
}
