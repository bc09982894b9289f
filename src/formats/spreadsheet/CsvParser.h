#pragma once

#include "formats/spreadsheet/BoundedText.h"

#include <QString>
#include <QStringView>
#include <vector>

class TSheetCells;

// Turns the decoded text of a CSV or TSV file into cells, one record a row: RFC 4180 quoting (separators, line
// breaks and doubled quotes inside quotes), CR, LF or CRLF line ends, and Excel's ="…" guard unwrapped. The text
// may come in pieces of any size. What cannot be a table (a NUL or another control character, a quote left open, a
// field beyond the cell bound) throws ESpreadsheetError naming the file and the line.
class TCsvParser {
public:
    // separator is one of ',' ';' '\t'; 0 chooses among them by the first record of the first piece.
    TCsvParser(TSheetCells& cells, QChar separator);

    void Feed(QStringView text);
    // Ends the last record; throws for a quote left open.
    void Finish();

    // The separator in use (known after the first Feed).
    QChar Separator() const { return FSeparator; }
    // The line of the file each row starts on (1-based), by row; a quoted line break makes them differ.
    const std::vector<int>& RowLines() const { return FRowLines; }

    // The separator among comma, semicolon and tab that the first record uses most; comma when it has none.
    static QChar GuessSeparator(QStringView text);

private:
    enum class TState { FieldStart, Plain, Quoted, QuoteInQuoted };

    void Take(QChar ch);
    void Append(QChar ch);
    void AppendRun(QStringView run);
    bool IsRunChar(QChar ch) const;
    void EndField();
    void EndRecord();
    void LineBreak(QChar ch);
    [[noreturn]] void Refuse(const QString& detail) const;

    TSheetCells& FCells;
    QChar FSeparator;
    TState FState = TState::FieldStart;
    TBoundedText FField;
    bool FWasQuoted = false;
    // A CR was the last character: an LF right after it ends nothing more.
    bool FAfterCR = false;
    int FRow = 0;
    int FColumn = 0;
    int FLine = 1;
    int FQuoteLine = 0;
    bool FRecordOpen = false;
    std::vector<int> FRowLines;
};
