#pragma once

#include "formats/spreadsheet/NumberFormat.h"

#include <QDate>
#include <QString>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The cells of one sheet that hold a value, row by row, as the readers of the three formats hand them over.
// Empty cells take no room, so a sheet whose formatting runs down a million rows costs nothing; a cell beyond
// the limits of SheetLimits is refused with a message naming the file.
class TBoundedText;

class TSheetCells {
public:
    explicit TSheetCells(QString path);

    void SetNumber(int row, int column, double value);
    // A number in the cell format of the given number.
    void SetNumber(int row, int column, double value, quint32 style);
    // A calendar date: days since 30 Dec 1899 whatever the workbook's date origin, the fraction being the time.
    void SetDate(int row, int column, double serial);
    void SetTime(int row, int column, double dayFraction);
    void SetBool(int row, int column, bool value);
    // An empty text leaves the cell empty.
    void SetText(int row, int column, std::string_view utf8);
    void SetText(int row, int column, const QString& text);
    // A text gathered in pieces; one past the bound leaves only its length.
    void SetText(int row, int column, const TBoundedText& text);
    // A text past SheetLimits::MaxCellBytes, known only by its length in UTF-8 bytes.
    void SetOverlongText(int row, int column, qint64 bytes);
    // Texts that cells share by number (the shared strings of xlsx): added once, set by their number. A text
    // longer than SheetLimits::MaxCellBytes is not kept, only its length.
    quint32 AddSharedText(std::string_view utf8);
    quint32 AddOverlongText(qint64 bytes);
    void SetSharedText(int row, int column, quint32 index);
    // The cell format of a cell by number; it may come before or after the cell's value.
    void SetStyle(int row, int column, quint32 style);
    // What each cell format makes of a number (a date, a time or a number), by format number.
    void SetStyleKinds(std::vector<NumberFormat::TKind> kinds) { FStyleKinds = std::move(kinds); }
    // The day that numbers in a date format count from (1 Jan 1904 in workbooks of the 1904 date system).
    void SetDateOrigin(QDate origin) { FOrigin = origin; }
    // Called every few thousand rows while a reader fills the cells, so that a window can repaint.
    void SetProgress(std::function<void()> progress) { FProgress = std::move(progress); }
    // Forgets every cell and text, as a reader that starts over needs.
    void Clear();
    // Gives back the memory of a row once it is no longer read, with the texts of this row and those above that no
    // later row shares; rows are released top to bottom. A released row reads as empty.
    void Release(int row);

    // The last row that holds a value, -1 when none does.
    int LastRow() const;
    QString Text(int row, int column) const;
    // The same text in UTF-8; a text cell's bytes are not copied and stay valid until the cells change.
    QByteArray Utf8(int row, int column) const;
    // The length of the cell's text in UTF-8 bytes, also of a text too long to be kept (whose Text is empty).
    qint64 Bytes(int row, int column) const;
    qint64 CellCount() const { return FCellCount; }
    // Refuses, as the cell bound does, cells that would take the sheet past it: a reader that repeats values
    // asks before it fills them in.
    void CheckRoom(qint64 cells) const;
    const QString& Path() const { return FPath; }

private:
    // Text: a text of its own in the store; Shared: a text other cells may hold too, by its number.
    enum class TKind : quint8 { Number, Date, Time, Bool, Text, Shared };
    // 16 bytes a cell, and a text its bytes alone: no span and no allocation of its own.
    struct TCell {
        union {
            // Number, Date, Time, Bool.
            double Number;
            // Text: where its bytes start in the store, NotKept for a text known only by its length.
            quint64 Start;
        };
        // Number: the number of the cell format; Text: the length in bytes; Shared: the number of the text.
        quint32 Extra;
        quint16 Column;
        TKind Kind;
    };
    using TRow = std::vector<TCell>;
    struct TSpan {
        quint64 Start;
        quint32 Size;
    };
    static constexpr quint64 NotKept = ~quint64(0);
    // The store grows by blocks that never move, so the bytes handed out stay put and growing never copies
    // what is kept; a text never spans two blocks.
    static constexpr quint64 BlockBytes = quint64(16) << 20;

    static TCell Value(TKind kind, double number, quint32 extra);
    void Put(int row, int column, TCell cell);
    void CheckPlace(qint64 row, qint64 column) const;
    void CheckCount() const;
    void CheckSharedCount() const;
    void Erase(int row, int column);
    const TCell* Find(int row, int column) const;
    TCell* Find(int row, int column);
    QString NumberText(const TCell& cell) const;
    TSpan SpanOf(const TCell& cell) const;
    // Copies a text of at most MaxCellBytes into the store.
    TSpan Store(std::string_view utf8, int row);
    const char* Location(quint64 start) const;

    QString FPath;
    std::vector<TRow> FRows;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    // The last row whose text lies in each block (SharedRow for the shared texts): a block is given back once
    // that row is released.
    std::vector<int> FBlockLastRows;
    static constexpr int SharedRow = INT_MAX;
    quint64 FBlockUsed = BlockBytes;
    qint64 FTextBytes = 0;
    // The shared texts: where each lies in the store.
    std::vector<TSpan> FTexts;
    std::vector<NumberFormat::TKind> FStyleKinds;
    QDate FOrigin;
    qint64 FCellCount = 0;
    std::function<void()> FProgress;
    int FNextProgressRow = ProgressRows;
    static constexpr int ProgressRows = 4096;
    // A cell format that came before its cell's value.
    int FStyleRow = -1;
    int FStyleColumn = -1;
    quint32 FStyle = 0;
};
