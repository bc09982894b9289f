#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

// A BIFF8 record stream under construction: little-endian fields, records as type, length and data.
// The bytes go into a block that grows by doubling and is filled through a plain pointer, since a sheet
// writes millions of small fields.
class TBiffBuffer {
public:
    // The largest record data BIFF8 allows; longer data goes on in CONTINUE records.
    static constexpr int MaxRecordData = 8224;

    QByteArrayView View() const { return {FData, FSize}; }
    // The bytes written, leaving the buffer empty.
    QByteArray Take();
    qsizetype Size() const { return FSize; }
    void Reserve(qsizetype bytes);

    // Room for count bytes at the end, for the caller to fill.
    char* Extend(qsizetype count) {
        if (count > FCapacity - FSize)
            Grow(count);
        char* at = FData + FSize;
        FSize += count;
        return at;
    }

    void U8(quint8 value) { *Extend(1) = char(value); }
    void U16(quint16 value) { qToLittleEndian(value, Extend(sizeof value)); }
    void U32(quint32 value) { qToLittleEndian(value, Extend(sizeof value)); }
    void F64(double value) { qToLittleEndian(value, Extend(sizeof value)); }

    // Starts a record whose length is filled in by EndRecord.
    void BeginRecord(quint16 type);
    void EndRecord();
    void Record(quint16 type) {
        BeginRecord(type);
        EndRecord();
    }

    // The characters of a string, as one byte each when all fit in Latin-1 ("compressed"), otherwise UTF-16.
    static bool IsCompressible(QStringView text);
    void Chars(QStringView text, bool compressed);
    // A string with an 8-bit (short) or 16-bit character count, its option byte and its characters.
    void ShortString(const QString& text);
    void String(const QString& text);

    void PatchU32(qsizetype at, quint32 value) { qToLittleEndian(value, FData + at); }

private:
    void Grow(qsizetype count);

    // Sized to the whole block; FSize bytes of it are written.
    QByteArray FBytes;
    char* FData = nullptr;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
    qsizetype FRecordStart = -1;
};
