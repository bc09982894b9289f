#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// What the central directory of an xlsx or ods package says its parts unpack to, checked before any part is
// unpacked. The parts are read as streams, so their size costs time, not memory; what is refused is a zip bomb:
// parts that unpack to far more than they take packed (SheetLimits::MaxPartRatio) and, together, to more than
// SheetLimits::MaxDenseBytes, or a package that unpacks to more than the sheet limits could ever need.
namespace PackageSizes {

struct TPart {
    QByteArray Name;
    // Unpacked and packed, as stated.
    qint64 Size = 0;
    qint64 Packed = 0;
};

// Whether a part unpacks to more than MaxPartRatio times its packed size.
bool IsDense(const TPart& part);
// Throws ESpreadsheetError (too large) naming path and the part that goes past a bound.
void Check(const QString& path, const std::vector<TPart>& parts);

} // namespace PackageSizes
