#pragma once

#include "storage/RowSource.h"

#include <QByteArrayView>
#include <QString>

// One cell of a spreadsheet as every spreadsheet writer puts it: nothing, text, a number, or a date held as the
// spreadsheet's day number (days since 30 Dec 1899) with the display style's number format.
struct TSheetCell {
    enum class TKind { Empty, Text, Number, Date };

    TKind Kind = TKind::Empty;
    double Value = 0;
    QString Text;
    // Only from ReadUtf8: a text cell's bytes as the source holds them, plain UTF-8 within MaxChars (so they
    // need neither cleaning nor cutting), with Text left empty; the view lasts as long as the source.
    QByteArrayView Utf8;
    // The text was longer than a cell holds and ends in CutMark.
    bool Cut = false;

    // Texts come out as XML can carry them and cut to MaxChars, so that every spreadsheet format holds the same.
    static TSheetCell Read(const TRowSource& source, int row, int column);
    // Read for writers that take UTF-8: a text cell whose bytes need no change comes as Utf8, not as Text.
    static TSheetCell ReadUtf8(const TRowSource& source, int row, int column);
    static TSheetCell FromText(const QString& text);
    // The number format of date cells, in the notation the xls and xlsx formats share.
    static QString DateFormat(int dateStyle);
    // A column's width in widths of the digit "0" of the default font (7 pixels) as spreadsheets count it.
    static double WidthInCharacters(int pixels);

    // What one cell of xls and xlsx holds; ods gets the same, so a file converted between them loses nothing more.
    static constexpr qsizetype MaxChars = 32767;
    // The last character of a text that was cut.
    static constexpr char16_t CutMark = u'\u2026';
};
