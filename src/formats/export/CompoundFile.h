#pragma once

#include <QByteArrayView>

class TExportFile;

// An OLE2 compound document (version 3, 512-byte sectors) holding one stream, "Workbook", the container Excel
// 97-2003 files live in. The stream is padded to the 4096 bytes below which it would belong in a mini stream.
class TCompoundFile {
public:
    // The stream is head followed by tail, each written straight from where it lies.
    static void Write(TExportFile& file, QByteArrayView head, QByteArrayView tail);
};
