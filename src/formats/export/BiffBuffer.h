#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// A BIFF8 record stream under construction: little-endian fields, records as type, length and data.
class TBiffBuffer {
public:
    // The largest record data BIFF8 allows; longer data goes on in CONTINUE records.
    static constexpr int MaxRecordData = 8224;

    QByteArray& Bytes() { return FBytes; }
    const QByteArray& Bytes() const { return FBytes; }
    qsizetype Size() const { return FBytes.size(); }

    void U8(quint8 value) { FBytes.append(char(value)); }
    void U16(quint16 value) { Append(qToLittleEndian(value)); }
    void U32(quint32 value) { Append(qToLittleEndian(value)); }
    void F64(double value) { Append(qToLittleEndian(value)); }

    // Starts a record whose length is filled in by EndRecord.
    void BeginRecord(quint16 type);
    void EndRecord();
    void Record(quint16 type) {
        BeginRecord(type);
        EndRecord();
    }

    // The characters of a string, as one byte each when all fit in Latin-1 ("compressed"), otherwise UTF-16.
    static bool IsCompressible(const QString& text);
    void Chars(const QString& text, bool compressed, qsizetype from = 0, qsizetype count = -1);
    // A string with an 8-bit (short) or 16-bit character count, its option byte and its characters.
    void ShortString(const QString& text);
    void String(const QString& text);

    void PatchU32(qsizetype at, quint32 value) { qToLittleEndian(value, FBytes.data() + at); }

private:
    template <class T> void Append(T value) { FBytes.append(reinterpret_cast<const char*>(&value), sizeof value); }

    QByteArray FBytes;
    qsizetype FRecordStart = -1;
};
