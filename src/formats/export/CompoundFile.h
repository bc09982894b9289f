#pragma once

#include <QByteArray>

class QIODevice;
class TExportFile;

// An OLE2 compound document (version 3, 512-byte sectors) holding one stream, "Workbook", the container Excel
// 97-2003 files live in. The stream is padded to the 4096 bytes below which it would belong in a mini stream.
class TCompoundFile {
public:
    // The stream is head followed by what is left of tail from its current position, copied in blocks so that a
    // large stream never has to be in memory whole.
    static void Write(TExportFile& file, const QByteArray& head, QIODevice& tail);
};
