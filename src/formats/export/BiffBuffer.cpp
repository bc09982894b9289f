/*
 * Fills and hands out the growing byte block behind TBiffBuffer, and writes record lengths and
 * BIFF strings into it. BeginRecord leaves a zero length that EndRecord overwrites, so each
 * BeginRecord needs its EndRecord before the next record begins.
 */
#include "formats/export/BiffBuffer.h"

#include <algorithm>

QByteArray TBiffBuffer::Take() {
    FBytes.truncate(FSize);
    QByteArray bytes = std::move(FBytes);
    FBytes = QByteArray();
    FData = nullptr;
    FSize = 0;
    FCapacity = 0;
    return bytes;
}

void TBiffBuffer::Reserve(qsizetype bytes) {
    if (bytes > FCapacity)
        Grow(bytes - FSize);
}

void TBiffBuffer::Grow(qsizetype count) {
    // The new bytes stay uninitialised until written.
    FBytes.resize(std::max({FSize + count, 2 * FCapacity, qsizetype(4096)}));
    FData = FBytes.data();
    FCapacity = FBytes.size();
}

void TBiffBuffer::BeginRecord(quint16 type) {
    U16(type);
    FRecordStart = FSize;
    U16(0);
}

void TBiffBuffer::EndRecord() {
    // The length counts the bytes after the two-byte length field; e.g. a record begun at size 10
    // has its length at 12 and, ended at size 20, gets 6.
    const quint16 length = quint16(FSize - FRecordStart - 2);
    qToLittleEndian(length, FData + FRecordStart);
}

bool TBiffBuffer::IsCompressible(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

void TBiffBuffer::Chars(QStringView text, bool compressed) {
    const QChar* chars = text.constData();
    const qsizetype count = text.size();
    if (compressed) {
        char* out = Extend(count);
        for (qsizetype i = 0; i < count; ++i)
            out[i] = char(chars[i].unicode());
        return;
    }
    qToLittleEndian<quint16>(chars, count, Extend(2 * count));
}

void TBiffBuffer::ShortString(const QString& text) {
    // Cut to 255 characters so the count fits its single byte; compression is decided on the cut
    // part only.
    const QStringView cut = QStringView(text).left(255);
    const bool compressed = IsCompressible(cut);
    U8(quint8(cut.size()));
    U8(compressed ? 0 : 1);
    Chars(cut, compressed);
}

void TBiffBuffer::String(const QString& text) {
    const QStringView cut = QStringView(text).left(32767);
    const bool compressed = IsCompressible(cut);
    U16(quint16(cut.size()));
    U8(compressed ? 0 : 1);
    Chars(cut, compressed);
}
