#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class TZipPartDevice;

struct zip;

// An xlsx or ods package opened through libzip. Opening checks the archive as a whole: the central directory
// against the local headers, the number of parts and what they state they unpack to (PackageSizes), before any
// part is unpacked; a part read later never unpacks past its stated size.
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
    const QString& Path() const { return FPath; }

private:
    void CheckSizes() const;

    QString FPath;
    zip* FZip = nullptr;
};
