/*
 * Checks the stated sizes of a package's parts against SheetLimits, throwing through
 * SheetErrors::TooLarge at the first part that takes a running total past its bound.
 */
#include "formats/spreadsheet/PackageSizes.h"

#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"

namespace PackageSizes {

namespace {

// Whole mebibytes rounded down: 1.5 MiB prints as 1.
QString Megabytes(qint64 bytes) {
    return QStringLiteral("%1 МБ").arg(bytes >> 20);
}

} // namespace

// A Packed of 0 counts as 1. A 2 MiB part packed to 10 KiB (ratio about 205) is dense, while a 500
// KiB part is never dense, at any ratio.
bool IsDense(const TPart& part) {
    // An empty part packs to a few bytes of its own; only a part of some size has a ratio worth the name.
    return part.Size > SheetLimits::MaxPartRatio * qMax<qint64>(part.Packed, 1) && part.Size > (qint64(1) << 20);
}

void Check(const QString& path, const std::vector<TPart>& parts) {
    qint64 total = 0;
    qint64 dense = 0;
    for (const TPart& part : parts) {
        const QString name = QString::fromUtf8(part.Name);
        if (IsDense(part)) {
            dense += part.Size;
            // The message names the part that pushed the dense sum over. Its ratio is integer
            // division, so 2 MiB over 10 KiB prints 204.
            if (dense > SheetLimits::MaxDenseBytes)
                SheetErrors::TooLarge(
                    path,
                    QStringLiteral("часть «%1» распаковывается в %2, в %3 раз больше, чем занимает в архиве")
                        .arg(name, Megabytes(part.Size))
                        .arg(part.Size / qMax<qint64>(part.Packed, 1)),
                    QStringLiteral("%1 частей, сжатых больше чем в %2 раз")
                        .arg(Megabytes(SheetLimits::MaxDenseBytes))
                        .arg(SheetLimits::MaxPartRatio));
        }
        total += part.Size;
        if (total > SheetLimits::MaxPackageBytes)
            SheetErrors::TooLarge(
                path, QStringLiteral("архив распаковывается больше чем в ") + Megabytes(SheetLimits::MaxPackageBytes),
                Megabytes(SheetLimits::MaxPackageBytes));
    }
}

} // namespace PackageSizes
