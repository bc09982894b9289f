#pragma once

#include <QtGlobal>
#include <array>
#include <string>
#include <string_view>
#include <vector>

class TSheetCells;

// Turns the UTF-8 text of a CSV or TSV file into cells, one record a row: RFC 4180 quoting (separators, line
// breaks and doubled quotes inside quotes), CR, LF or CRLF line ends, and Excel's ="…" guard unwrapped. The text
// may come in pieces of any size, cut anywhere. What cannot be a table (a NUL or another control character, a
// quote left open, a field beyond the cell bound) throws ESpreadsheetError naming the file and the line.
class TCsvParser {
public:
    // separator is one of ',' ';' '\t'; 0 chooses among them by the first record of the first piece.
    TCsvParser(TSheetCells& cells, char separator);

    void Feed(std::string_view text);
    // Ends the last record; throws for a quote left open.
    void Finish();

    // The separator in use (known after the first Feed).
    char Separator() const { return FSeparator; }
    // The line of the file each row starts on (1-based), by row; a quoted line break makes them differ.
    const std::vector<int>& RowLines() const { return FRowLines; }

    // The separator among comma, semicolon and tab that the first record uses most; comma when it has none.
    static char GuessSeparator(std::string_view text);

private:
    enum class TState { FieldStart, Plain, Quoted, QuoteInQuoted };
    using TStops = std::array<bool, 256>;

    void MakeStops();
    size_t Step(std::string_view text, size_t at);
    size_t AtFieldStart(std::string_view text, size_t at);
    size_t InPlain(std::string_view text, size_t at);
    size_t InQuoted(std::string_view text, size_t at);
    size_t AfterQuote(std::string_view text, size_t at);
    static size_t Scan(std::string_view text, size_t at, const TStops& stops);
    void Unusual(char ch);
    bool Break(char ch, std::string_view run);
    void AppendRun(std::string_view run);
    void CloseField(std::string_view run);
    void Store(std::string_view field);
    void EndRecord();
    void LineBreak(char ch);
    [[noreturn]] void Refuse(char ch) const;

    TSheetCells& FCells;
    char FSeparator;
    // The bytes that end a run of plain text, outside quotes and inside them.
    TStops FPlainStops{};
    TStops FQuotedStops{};
    TState FState = TState::FieldStart;
    // A field is gathered here only when it does not lie whole in one piece or needs mending.
    std::string FField;
    std::string FCleaned;
    // The field may hold a byte order mark (a 0xEF byte was seen).
    bool FHasMark = false;
    // The bytes of a field gone past the bound, no longer kept; 0 while it is kept.
    qint64 FOverBytes = 0;
    // A CR was the last character: an LF right after it ends nothing more.
    bool FAfterCR = false;
    int FRow = 0;
    int FColumn = 0;
    int FLine = 1;
    int FQuoteLine = 0;
    bool FRecordOpen = false;
    std::vector<int> FRowLines;
};
