#include "formats/spreadsheet/CsvParser.h"

#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"

namespace {

constexpr QChar Quote = u'"';

// Excel writes ="0441172717" so that a number keeps its leading zeros; the reader wants the text inside.
QString Unguarded(const QString& text) {
    if (text.size() >= 3 && text.startsWith(QLatin1StringView("=\"")) && text.endsWith(Quote) &&
        text.indexOf(Quote, 2) == text.size() - 1)
        return text.mid(2, text.size() - 3);
    return text;
}

bool IsForbidden(QChar ch) {
    const char16_t code = ch.unicode();
    return (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') || code == 0x7F;
}

} // namespace

TCsvParser::TCsvParser(TSheetCells& cells, QChar separator) : FCells(cells), FSeparator(separator) {}

QChar TCsvParser::GuessSeparator(QStringView text) {
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == Quote)
            quoted = !quoted;
        else if (!quoted && (ch == u'\n' || ch == u'\r'))
            break;
        else if (!quoted)
            comma += ch == u',', semicolon += ch == u';', tab += ch == u'\t';
    }
    // A tab or a semicolon is rarely in a title; a comma often is, so it wins only when it is the most.
    if (tab > 0 && tab >= semicolon && tab >= comma)
        return u'\t';
    if (semicolon > 0 && semicolon >= comma)
        return u';';
    return u',';
}

bool TCsvParser::IsRunChar(QChar ch) const {
    const char16_t code = ch.unicode();
    return code >= 0x20 && code != 0x7F && code != 0xFEFF && ch != Quote &&
           (FState == TState::Quoted || ch != FSeparator);
}

void TCsvParser::Feed(QStringView text) {
    if (FSeparator.isNull())
        FSeparator = GuessSeparator(text);
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        // Inside a field, the characters up to the next one that means something are taken in one piece.
        if ((FState == TState::Plain || FState == TState::Quoted) && !FAfterCR) {
            qsizetype end = at;
            while (end < size && IsRunChar(text[end]))
                ++end;
            if (end > at) {
                AppendRun(text.sliced(at, end - at));
                at = end;
                continue;
            }
        }
        Take(text[at]);
        ++at;
    }
}

void TCsvParser::AppendRun(QStringView run) {
    FField.Append(run);
}

void TCsvParser::Take(QChar ch) {
    if (IsForbidden(ch))
        Refuse(ch.isNull() ? QStringLiteral("в строке %1 нулевой байт — это не текстовый файл").arg(FLine)
                           : QStringLiteral("в строке %1 управляющий символ с кодом %2 — это не текстовый файл")
                                 .arg(FLine)
                                 .arg(int(ch.unicode())));
    const bool afterCR = FAfterCR;
    FAfterCR = false;
    if (ch == u'\n' && afterCR)
        return;
    switch (FState) {
    case TState::FieldStart:
        if (!FRecordOpen) {
            FRecordOpen = true;
            FRowLines.push_back(FLine);
        }
        if (ch == Quote) {
            FState = TState::Quoted;
            FWasQuoted = true;
            FQuoteLine = FLine;
        } else if (ch == FSeparator) {
            EndField();
        } else if (ch == u'\n' || ch == u'\r') {
            LineBreak(ch);
            EndField();
            EndRecord();
        } else {
            FState = TState::Plain;
            Append(ch);
        }
        return;
    case TState::Plain:
        if (ch == FSeparator) {
            EndField();
        } else if (ch == u'\n' || ch == u'\r') {
            LineBreak(ch);
            EndField();
            EndRecord();
        } else {
            Append(ch);
        }
        return;
    case TState::Quoted:
        if (ch == Quote) {
            FState = TState::QuoteInQuoted;
        } else {
            if (ch == u'\n' || ch == u'\r') {
                LineBreak(ch);
                ch = u'\n';
            }
            Append(ch);
        }
        return;
    case TState::QuoteInQuoted:
        if (ch == Quote) {
            FState = TState::Quoted;
            Append(ch);
        } else if (ch == FSeparator) {
            EndField();
        } else if (ch == u'\n' || ch == u'\r') {
            LineBreak(ch);
            EndField();
            EndRecord();
        } else {
            // "abc"def: text after the closing quote is kept, as the office suites do.
            FState = TState::Plain;
            Append(ch);
        }
        return;
    }
}

void TCsvParser::LineBreak(QChar ch) {
    if (ch == u'\r')
        FAfterCR = true;
    ++FLine;
}

void TCsvParser::Append(QChar ch) {
    // A byte order mark inside the text is left over from files joined together; it is no character of a title.
    if (ch.unicode() == 0xFEFF)
        return;
    FField.Append(ch);
}

void TCsvParser::EndField() {
    if (FColumn >= SheetLimits::MaxColumns)
        SheetErrors::TooLarge(FCells.Path(),
                              QStringLiteral("в строке %1 больше %2 полей").arg(FLine).arg(SheetLimits::MaxColumns),
                              QStringLiteral("%1 столбцов").arg(SheetLimits::MaxColumns));
    if (FField.IsOverlong())
        FCells.SetText(FRow, FColumn, FField);
    else if (!FField.IsEmpty())
        FCells.SetText(FRow, FColumn, Unguarded(FField.Text()));
    FField.Clear();
    FWasQuoted = false;
    FState = TState::FieldStart;
    ++FColumn;
}

void TCsvParser::EndRecord() {
    ++FRow;
    FColumn = 0;
    FRecordOpen = false;
    FState = TState::FieldStart;
}

void TCsvParser::Finish() {
    if (FState == TState::Quoted)
        Refuse(QStringLiteral("кавычка, открытая в строке %1, не закрыта до конца файла").arg(FQuoteLine));
    if (FRecordOpen)
        EndField();
}

void TCsvParser::Refuse(const QString& detail) const {
    SheetErrors::NotCsv(FCells.Path(), detail);
}
