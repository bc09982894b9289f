#pragma once

#include <QString>
#include <QStringView>

// The text of one cell as a reader gathers it in pieces. Past SheetLimits::MaxCellBytes of UTF-8 the pieces are
// only counted, so a hostile cell of any size costs no more memory than the bound; the row it is in is refused
// later, when the import knows which field the cell fills.
class TBoundedText {
public:
    void Append(QStringView piece) {
        if (!FCounting && FText.size() + piece.size() <= SafeUnits)
            FText.append(piece);
        else
            AppendCounted(piece);
    }
    void Append(QChar ch) { Append(QStringView(&ch, 1)); }
    void Clear();

    bool IsEmpty() const { return FText.isEmpty() && !FOver; }
    // Whether the text went past the bound and was not kept.
    bool IsOverlong() const { return FOver; }
    // The text when it was kept whole.
    const QString& Text() const { return FText; }
    QString& Text() { return FText; }
    // The length in UTF-8 bytes, also of a text not kept.
    qint64 Bytes() const;

    static qint64 Utf8Bytes(QStringView text);

private:
    void AppendCounted(QStringView piece);

    // So many UTF-16 units take at most three bytes each: below it no counting is needed.
    static const qsizetype SafeUnits;
    QString FText;
    // Past SafeUnits the bytes are counted as pieces come.
    bool FCounting = false;
    bool FOver = false;
    qint64 FBytes = 0;
};
