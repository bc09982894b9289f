#include "formats/spreadsheet/CsvParser.h"

#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"

#include <QString>

namespace {

constexpr char Quote = '"';
constexpr std::string_view Mark = "\xEF\xBB\xBF";
constexpr unsigned char MarkLead = 0xEF;

// Excel writes ="0441172717" so that a number keeps its leading zeros, and a text that would pass for a formula
// goes the same way, its quotes doubled ("=""a""""b"""); the text inside is what the cell holds.
bool IsGuarded(std::string_view text) {
    if (text.size() < 3 || !text.starts_with("=\"") || text.back() != Quote)
        return false;
    for (size_t at = 2; at + 1 < text.size(); ++at)
        if (text[at] == Quote && (at + 2 >= text.size() || text[++at] != Quote))
            return false;
    return true;
}

std::string Undoubled(std::string_view text) {
    std::string single;
    single.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        single += text[at];
        if (text[at] == Quote)
            ++at;
    }
    return single;
}

bool IsForbidden(unsigned char code) {
    return (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code == 0x7F;
}

bool IsLineEnd(char ch) {
    return ch == '\n' || ch == '\r';
}

} // namespace

TCsvParser::TCsvParser(TSheetCells& cells, char separator) : FCells(cells), FSeparator(separator) {
    if (FSeparator != 0)
        MakeStops();
}

char TCsvParser::GuessSeparator(std::string_view text) {
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const char ch : text) {
        if (ch == Quote)
            quoted = !quoted;
        else if (!quoted && IsLineEnd(ch))
            break;
        else if (!quoted)
            comma += ch == ',', semicolon += ch == ';', tab += ch == '\t';
    }
    // A tab or a semicolon is rarely in a title; a comma often is, so it wins only when it is the most.
    if (tab > 0 && tab >= semicolon && tab >= comma)
        return '\t';
    if (semicolon > 0 && semicolon >= comma)
        return ';';
    return ',';
}

void TCsvParser::MakeStops() {
    for (size_t code = 0; code < FPlainStops.size(); ++code) {
        const auto byte = static_cast<unsigned char>(code);
        const bool always = IsForbidden(byte) || IsLineEnd(char(byte)) || byte == MarkLead;
        FPlainStops[code] = always || char(byte) == FSeparator;
        FQuotedStops[code] = always || char(byte) == Quote;
    }
}

void TCsvParser::Feed(std::string_view text) {
    if (FSeparator == 0) {
        FSeparator = GuessSeparator(text);
        MakeStops();
    }
    size_t at = 0;
    while (at < text.size())
        at = Step(text, at);
}

size_t TCsvParser::Step(std::string_view text, size_t at) {
    if (FAfterCR) {
        FAfterCR = false;
        if (text[at] == '\n')
            return at + 1;
    }
    switch (FState) {
    case TState::FieldStart:
        return AtFieldStart(text, at);
    case TState::Plain:
        return InPlain(text, at);
    case TState::Quoted:
        return InQuoted(text, at);
    case TState::QuoteInQuoted:
        return AfterQuote(text, at);
    }
    return text.size();
}

size_t TCsvParser::AtFieldStart(std::string_view text, size_t at) {
    if (!FRecordOpen) {
        FRecordOpen = true;
        FRowLines.push_back(FLine);
    }
    if (text[at] != Quote) {
        FState = TState::Plain;
        return at;
    }
    FState = TState::Quoted;
    FQuoteLine = FLine;
    return at + 1;
}

size_t TCsvParser::Scan(std::string_view text, size_t at, const TStops& stops) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    while (at < text.size() && !stops[bytes[at]])
        ++at;
    return at;
}

size_t TCsvParser::InPlain(std::string_view text, size_t at) {
    const size_t end = Scan(text, at, FPlainStops);
    const std::string_view run = text.substr(at, end - at);
    if (end == text.size()) {
        AppendRun(run);
        return end;
    }
    if (!Break(text[end], run)) {
        AppendRun(run);
        Unusual(text[end]);
    }
    return end + 1;
}

size_t TCsvParser::InQuoted(std::string_view text, size_t at) {
    const size_t end = Scan(text, at, FQuotedStops);
    const std::string_view run = text.substr(at, end - at);
    // A quoted field that ends where it starts, in one piece and without doubled quotes, is stored as it lies.
    if (end + 1 < text.size() && text[end] == Quote && FField.empty() && Break(text[end + 1], run))
        return end + 2;
    AppendRun(run);
    if (end == text.size())
        return end;
    const char ch = text[end];
    if (ch == Quote) {
        FState = TState::QuoteInQuoted;
    } else if (IsLineEnd(ch)) {
        LineBreak(ch);
        AppendRun("\n");
    } else {
        Unusual(ch);
    }
    return end + 1;
}

size_t TCsvParser::AfterQuote(std::string_view text, size_t at) {
    const char ch = text[at];
    if (ch == Quote) {
        FState = TState::Quoted;
        AppendRun("\"");
        return at + 1;
    }
    if (Break(ch, {}))
        return at + 1;
    // "abc"def: text after the closing quote is kept, as the office suites do.
    FState = TState::Plain;
    return at;
}

void TCsvParser::Unusual(char ch) {
    if (static_cast<unsigned char>(ch) != MarkLead)
        Refuse(ch);
    FHasMark = true;
    AppendRun(std::string_view(&ch, 1));
}

// The separator or a line end closes the field (its last run given); any other character does not.
bool TCsvParser::Break(char ch, std::string_view run) {
    if (ch == FSeparator) {
        CloseField(run);
        return true;
    }
    if (!IsLineEnd(ch))
        return false;
    CloseField(run);
    LineBreak(ch);
    EndRecord();
    return true;
}

void TCsvParser::AppendRun(std::string_view run) {
    // Past the bound a field is only counted: a hostile field of any size costs no more memory than the bound,
    // and its row is refused later, when the import knows which value the cell holds.
    if (FOverBytes > 0) {
        FOverBytes += qint64(run.size());
        return;
    }
    FField.append(run);
    if (qint64(FField.size()) <= SheetLimits::MaxCellBytes)
        return;
    FOverBytes = qint64(FField.size());
    std::string().swap(FField);
}

void TCsvParser::CloseField(std::string_view run) {
    if (FColumn >= SheetLimits::MaxColumns)
        SheetErrors::TooLarge(FCells.Path(),
                              QStringLiteral("в строке %1 больше %2 полей").arg(FLine).arg(SheetLimits::MaxColumns),
                              QStringLiteral("%1 столбцов").arg(SheetLimits::MaxColumns));
    if (FField.empty() && FOverBytes == 0) {
        Store(run);
    } else {
        AppendRun(run);
        if (FOverBytes > 0)
            FCells.SetOverlongText(FRow, FColumn, FOverBytes);
        else
            Store(FField);
    }
    FField.clear();
    FHasMark = false;
    FOverBytes = 0;
    FState = TState::FieldStart;
    ++FColumn;
}

void TCsvParser::Store(std::string_view field) {
    if (FHasMark) {
        // A byte order mark inside the text is left over from files joined together; it is no character of a title.
        FCleaned.assign(field);
        for (size_t at = FCleaned.find(Mark); at != std::string::npos; at = FCleaned.find(Mark, at))
            FCleaned.erase(at, Mark.size());
        field = FCleaned;
    }
    if (IsGuarded(field)) {
        field = field.substr(2, field.size() - 3);
        if (field.find(Quote) != std::string_view::npos) {
            FCleaned = Undoubled(field);
            field = FCleaned;
        }
    }
    if (!field.empty())
        FCells.SetText(FRow, FColumn, field);
}

void TCsvParser::LineBreak(char ch) {
    if (ch == '\r')
        FAfterCR = true;
    ++FLine;
}

void TCsvParser::EndRecord() {
    ++FRow;
    FColumn = 0;
    FRecordOpen = false;
    FState = TState::FieldStart;
}

void TCsvParser::Finish() {
    if (FState == TState::Quoted)
        SheetErrors::NotCsv(FCells.Path(),
                            QStringLiteral("кавычка, открытая в строке %1, не закрыта до конца файла").arg(FQuoteLine));
    if (FRecordOpen)
        CloseField({});
}

void TCsvParser::Refuse(char ch) const {
    SheetErrors::NotCsv(FCells.Path(),
                        ch == 0 ? QStringLiteral("в строке %1 нулевой байт — это не текстовый файл").arg(FLine)
                                : QStringLiteral("в строке %1 управляющий символ с кодом %2 — это не текстовый файл")
                                      .arg(FLine)
                                      .arg(int(static_cast<unsigned char>(ch))));
}
