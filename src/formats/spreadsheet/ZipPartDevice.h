#pragma once

#include <QIODevice>

struct zip_file;
struct zip;

// One part of a zip package read as a stream, so that an XML reader takes it piece by piece instead of holding
// the whole unpacked part (tens of megabytes for a large sheet) in memory. It ends with an error past maxBytes
// or where the package is damaged, as when the part unpacks past its stated size; Exceeded() tells the two apart.
class TZipPartDevice : public QIODevice {
public:
    TZipPartDevice(zip* archive, const char* name, qint64 maxBytes);
    ~TZipPartDevice() override;

    bool isSequential() const override { return true; }
    bool Exceeded() const { return FExceeded; }
    QString Failure() const { return FFailure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file* FFile = nullptr;
    qint64 FMaxBytes;
    qint64 FStatedBytes = -1;
    qint64 FRead = 0;
    bool FExceeded = false;
    QString FFailure;
};
