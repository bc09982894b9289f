#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class TZipPartDevice;

struct zip;

// An xlsx or ods package opened through libzip. Opening checks the archive as a whole: the central directory
// against the local headers, the number of parts and what they unpack to (SheetLimits), so that a part read
// later, here or by orcus, can never be larger than stated.
class TZipPackage {
public:
    explicit TZipPackage(const QString& path);
    ~TZipPackage();
    TZipPackage(const TZipPackage&) = delete;
    TZipPackage& operator=(const TZipPackage&) = delete;

    bool Has(const char* name) const;
    // The names of every part, in the order of the central directory.
    QList<QByteArray> Names() const;
    // The unpacked part; a part larger than maxBytes is refused.
    QByteArray Read(const char* name, qint64 maxBytes) const;
    // The part as a stream that fails past maxBytes; throws when the part cannot be opened.
    std::unique_ptr<TZipPartDevice> Open(const char* name, qint64 maxBytes) const;
    // The whole package as zip bytes, with the parts named in replaced holding their new bytes; the other parts
    // are copied as they are packed.
    QByteArray Repacked(const QHash<QByteArray, QByteArray>& replaced) const;
    const QString& Path() const { return FPath; }

private:
    void CheckSizes() const;

    QString FPath;
    zip* FZip = nullptr;
};
