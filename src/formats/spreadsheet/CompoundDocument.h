#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Reads the streams of an OLE2 compound file held in memory: the container of xls workbooks and of Office
// documents protected by a password. Every sector number and chain is checked against the file, so a damaged
// or hostile file ends in a message, never in a read beyond the buffer or an endless chain.
class TCompoundDocument {
public:
    // Throws ESpreadsheetError (damaged) naming path.
    TCompoundDocument(const QString& path, QByteArray bytes);

    static bool HasSignature(const QByteArray& bytes);

    bool HasStream(const QString& name) const { return Find(name) >= 0; }
    // The whole stream; throws when there is no stream of that name (names compare without case). The stream may
    // share the document's bytes: use it while the document lives.
    QByteArray Stream(const QString& name) const;

private:
    struct TEntry {
        QString Name;
        int Type;
        quint32 Start;
        quint64 Size;
    };

    void ReadHeader();
    void ReadFat();
    void ReadDirectory();
    std::vector<quint32> Chain(quint32 start, const std::vector<quint32>& table, quint64 sectors) const;
    QByteArray ReadChain(quint32 start, quint64 size) const;
    QByteArray ReadMiniChain(quint32 start, quint64 size) const;
    int Find(const QString& name) const;
    quint32 U32(qint64 offset) const;
    quint16 U16(qint64 offset) const;
    qint64 SectorOffset(quint32 sector) const;
    [[noreturn]] void Fail(const QString& detail) const;

    QString FPath;
    QByteArray FBytes;
    int FSectorShift = 9;
    int FMiniShift = 6;
    quint32 FMiniCutoff = 4096;
    quint64 FSectorCount = 0;
    std::vector<quint32> FFat;
    std::vector<quint32> FMiniFat;
    std::vector<TEntry> FEntries;
    QByteArray FMiniStream;
};
