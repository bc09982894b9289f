#include "formats/spreadsheet/BoundedText.h"

#include "formats/spreadsheet/SheetLimits.h"

const qsizetype TBoundedText::SafeUnits = SheetLimits::MaxCellBytes / 3;

void TBoundedText::Clear() {
    FText.clear();
    FCounting = false;
    FOver = false;
    FBytes = 0;
}

qint64 TBoundedText::Bytes() const {
    return FCounting ? FBytes : Utf8Bytes(FText);
}

qint64 TBoundedText::Utf8Bytes(QStringView text) {
    qint64 bytes = 0;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        // A surrogate pair is four bytes, two for each half.
        bytes += unit < 0x80 ? 1 : unit < 0x800 || ch.isSurrogate() ? 2 : 3;
    }
    return bytes;
}

void TBoundedText::AppendCounted(QStringView piece) {
    if (!FCounting) {
        FBytes = Utf8Bytes(FText);
        FCounting = true;
    }
    FBytes += Utf8Bytes(piece);
    if (FOver)
        return;
    if (FBytes > SheetLimits::MaxCellBytes) {
        FOver = true;
        // The kept part is given back at once: only its length matters now.
        FText = QString();
        return;
    }
    FText.append(piece);
}
