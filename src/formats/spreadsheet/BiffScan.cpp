/*
 * Walks the records of an xls workbook stream to collect what a later reader needs and to stop
 * streams that reader could not handle. The constructor runs in a fixed order. ScanGlobals reads
 * the global records: the BIFF version, the 1904 date mode, the sheet offsets, the cell formats
 * and the number formats. CheckDimensions then bounds every DIMENSION record in the stream, and
 * StyleKinds maps each cell format to a kind. Only after that does ScanSheet visit each listed
 * sheet, reading the first one in full. Every read goes through U16 or RecordAt, which fail on
 * bytes past the stream end, and every failure throws, so a constructed object holds a fully
 * checked scan.
 */
#include "formats/spreadsheet/BiffScan.h"

#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"

#include <cstring>

namespace {

enum : quint16 {
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFilePass = 0x002F,
    RecContinue = 0x003C,
    RecBoundSheet = 0x0085,
    RecXf = 0x00E0,
    RecMulRk = 0x00BD,
    RecDimension = 0x0200,
    RecNumber = 0x0203,
    RecRk = 0x027E,
    RecString = 0x0207,
    RecArray = 0x0221,
    RecTable = 0x0236,
    RecSharedFormula = 0x04BC,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

// Each record begins with a 16-bit type and a 16-bit body length.
constexpr int RecordHeader = 4;

} // namespace

TBiffScan::TBiffScan(const QString& path, const QByteArray& stream) : FPath(path), FStream(stream) {
    ScanGlobals();
    CheckDimensions();
    // Must come after ScanGlobals, which fills FXfFormats and FFormats, and before ScanSheet,
    // whose date checks read FStyleKinds.
    FStyleKinds = StyleKinds();
    if (FSheetOffsets.empty())
        SheetErrors::NoSheet(FPath);
    // Only the first listed sheet is read for formulas and dates; the others are only sized.
    for (size_t i = 0; i < FSheetOffsets.size(); ++i)
        ScanSheet(FSheetOffsets[i], i == 0);
}

void TBiffScan::Fail(const QString& detail) const {
    SheetErrors::Damaged(FPath, detail);
}

quint16 TBiffScan::U16(qint64 offset) const {
    // Negative offsets and reads reaching past the end fail, so every caller of U16 and U32 is
    // bounds-checked.
    if (offset < 0 || offset + 2 > FStream.size())
        Fail(QStringLiteral("запись обрывается"));
    const auto* p = reinterpret_cast<const uchar*>(FStream.constData() + offset);
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    return quint16(p[0] | p[1] << 8);
}

quint32 TBiffScan::U32(qint64 offset) const {
    return quint32(U16(offset)) | quint32(U16(offset + 2)) << 16;
}

TBiffScan::TRecord TBiffScan::RecordAt(qint64 offset) const {
    if (offset + RecordHeader > FStream.size())
        Fail(QStringLiteral("поток книги обрывается"));
    const TRecord record{U16(offset), offset + RecordHeader, U16(offset + 2)};
    // A record whose stated length runs past the stream end fails here, so callers may read
    // anywhere in Data to Data + Size.
    if (record.Data + record.Size > FStream.size())
        Fail(QStringLiteral("запись выходит за конец потока книги"));
    return record;
}

void TBiffScan::ScanGlobals() {
    const TRecord bof = RecordAt(0);
    if (bof.Type != RecBof || bof.Size < 4)
        Fail(QStringLiteral("нет начала книги"));
    // The version word of the first BOF decides the layout; any value other than 0x0600 is read
    // with the older field positions.
    FBiff8 = U16(bof.Data) == 0x0600;
    for (qint64 at = bof.Data + bof.Size; at < FStream.size();) {
        const TRecord record = RecordAt(at);
        at = record.Data + record.Size;
        switch (record.Type) {
        case RecEof:
            // The globals end at their EOF; running out of stream first drops to the failure after
            // the loop.
            return;
        case RecFilePass:
            // A password-protected workbook is refused outright.
            SheetErrors::Password(FPath);
        case RecDateMode:
            // The 1904 system is on only when the record holds exactly 1.
            FDate1904 = record.Size >= 2 && U16(record.Data) == 1;
            break;
        case RecBoundSheet:
            // The sheet's BOF offset is the record's first four bytes; shorter records are
            // skipped.
            if (record.Size >= 6)
                FSheetOffsets.push_back(U32(record.Data));
            break;
        case RecXf:
            // The format number sits two bytes into the XF record, and the push order makes the
            // vector index the XF index.
            if (record.Size >= 4)
                FXfFormats.push_back(U16(record.Data + 2));
            break;
        case RecFormat:
            ReadFormat(record);
            break;
        default:
            break;
        }
    }
    Fail(QStringLiteral("нет конца описания книги"));
}

void TBiffScan::ReadFormat(const TRecord& record) {
    // Too short to hold an id and a length, so the record adds nothing.
    if (record.Size < 3)
        return;
    const quint16 id = U16(record.Data);
    QString code;
    const auto* p = reinterpret_cast<const uchar*>(FStream.constData() + record.Data);
    // BIFF8 codes have a 16-bit length and a flag byte whose low bit selects two-byte characters;
    // older codes have a one-byte length.
    if (FBiff8 && record.Size >= 5) {
        const int length = U16(record.Data + 2);
        const bool wide = p[4] & 1;
        // The count is capped by the bytes present: a stated length of 10 two-byte characters with
        // 9 bytes left reads 4.
        const int available = (record.Size - 5) / (wide ? 2 : 1);
        const int count = qMin(length, available);
        for (int i = 0; i < count; ++i)
            code += wide ? QChar(char16_t(p[5 + 2 * i] | p[6 + 2 * i] << 8)) : QChar(char16_t(p[5 + i]));
    } else {
        const int count = qMin<int>(p[2], record.Size - 3);
        code = QString::fromLatin1(reinterpret_cast<const char*>(p + 3), count);
    }
    // Only the kind of each code is kept, not its text.
    FFormats.emplace_back(id, NumberFormat::CodeKind(code));
}

std::vector<NumberFormat::TKind> TBiffScan::StyleKinds() const {
    std::vector<NumberFormat::TKind> kinds;
    kinds.reserve(FXfFormats.size());
    for (quint16 format : FXfFormats) {
        NumberFormat::TKind kind = NumberFormat::BuiltinKind(format);
        // A custom format with the same number overrides the built-in kind, and the last one read
        // wins.
        for (const auto& [id, codeKind] : FFormats)
            if (id == format)
                kind = codeKind;
        kinds.push_back(kind);
    }
    return kinds;
}

void TBiffScan::CheckDimension(const TRecord& record) const {
    // BIFF8 holds the row bound as 32 bits at offset 4 and the column bound at 10, older layouts
    // as 16 bits at 2 and 6; a BIFF8 record too short for a field counts that field as 0.
    const qint64 rows = FBiff8 ? (record.Size >= 8 ? U32(record.Data + 4) : 0) : U16(record.Data + 2);
    const qint64 columns = FBiff8 ? (record.Size >= 12 ? U16(record.Data + 10) : 0) : U16(record.Data + 6);
    if (rows > SheetLimits::MaxXlsRows)
        SheetErrors::TooLarge(FPath, QStringLiteral("лист заявляет %1 строк").arg(rows),
                              QStringLiteral("%1 строк").arg(SheetLimits::MaxXlsRows));
    if (columns > SheetLimits::MaxXlsColumns)
        SheetErrors::TooLarge(FPath, QStringLiteral("лист заявляет %1 столбцов").arg(columns),
                              QStringLiteral("%1 столбцов").arg(SheetLimits::MaxXlsColumns));
}

// FreeXL walks the records one after another and takes every DIMENSION it meets, in any sheet and as often as it
// comes; one past its bounds after the first has sized a sheet makes it read beyond its cells when it gives up.
// So every DIMENSION of the stream is checked, not only the first of each sheet the workbook lists.
void TBiffScan::CheckDimensions() const {
    for (qint64 at = 0; at + RecordHeader <= FStream.size();) {
        const quint16 type = U16(at);
        const int size = U16(at + 2);
        // A record running past the end stops this walk without failing.
        if (at + RecordHeader + size > FStream.size())
            return;
        if (type == RecDimension)
            CheckDimension({type, at + RecordHeader, size});
        at += RecordHeader + size;
    }
}

void TBiffScan::ScanSheet(quint32 offset, bool first) {
    const TRecord bof = RecordAt(offset);
    // The offset comes from BOUNDSHEET; finding any other record type there fails.
    if (bof.Type != RecBof)
        Fail(QStringLiteral("лист не найден по своему адресу"));
    for (qint64 at = bof.Data + bof.Size; at < FStream.size();) {
        const TRecord record = RecordAt(at);
        at = record.Data + record.Size;
        if (record.Type == RecEof)
            return;
        if (record.Type == RecDimension) {
            CheckDimension(record);
            // Of the other sheets only their size matters.
            if (!first)
                return;
        } else if (record.Type == RecFormula && first) {
            // at already points past the formula, where its STRING record may follow.
            ReadFormula(record, at);
        } else if (first && (record.Type == RecNumber || record.Type == RecRk || record.Type == RecMulRk)) {
            CheckNumbers(record);
        }
    }
    Fail(QStringLiteral("лист обрывается"));
}

// An RK value: a 30-bit integer or the high bits of a double, perhaps times 100.
double TBiffScan::RkValue(qint64 offset) const {
    const quint32 raw = U32(offset);
    double value = 0;
    if (raw & 2) {
        // With bit 1 set, the value is the signed integer in the upper 30 bits; the shift keeps
        // the sign, so raw 0xFFFFFFFE gives -1.
        value = double(qint32(raw) >> 2);
    } else {
        // Otherwise the upper 30 bits, flags cleared, become the top half of a double whose low 32
        // bits are zero.
        const quint64 bits = quint64(raw & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    // Bit 0 divides by 100: raw 4939, which is 1234 shifted left by two with both flags set, gives
    // 12.34.
    return (raw & 1) ? value / 100 : value;
}

void TBiffScan::CheckNumbers(const TRecord& record) {
    // Records shorter than 10 bytes are not checked.
    if (record.Size < 10)
        return;
    const int row = U16(record.Data);
    if (record.Type == RecMulRk) {
        // After the row and first column come 6-byte pairs of style and RK value; the bound leaves
        // out the closing 2-byte last-column word.
        for (qint64 at = record.Data + 4; at + 6 <= record.Data + record.Size - 2; at += 6)
            CheckDate(U16(at), RkValue(at + 2), row);
        return;
    }
    // A NUMBER shorter than 14 bytes keeps 0, which passes the date check.
    double value = 0;
    if (record.Type == RecRk)
        value = RkValue(record.Data + 6);
    else if (record.Size >= 14)
        std::memcpy(&value, FStream.constData() + record.Data + 6, sizeof value);
    CheckDate(U16(record.Data + 4), value, row);
}

void TBiffScan::CheckDate(quint16 style, double value, int row) const {
    // 2,958,465 is 31 Dec 9999, the last day a date format shows.
    constexpr double LastDay = 2958465;
    // Written as !(value <= LastDay) so that a NaN also fails; style numbers beyond the known
    // formats are not checked.
    if (style < FStyleKinds.size() && FStyleKinds[style] == NumberFormat::TKind::Date && !(value <= LastDay))
        Fail(QStringLiteral("дата после 9999 года в строке %1").arg(row + 1));
}

void TBiffScan::ReadFormula(const TRecord& record, qint64 next) {
    if (record.Size < 14)
        Fail(QStringLiteral("неполная формула"));
    // Row, column and style come first, and the cached result is the 8 bytes after them.
    TFormulaResult result{U16(record.Data), U16(record.Data + 2), U16(record.Data + 4), TResultKind::Number, 0, {}};
    const auto* value = reinterpret_cast<const uchar*>(FStream.constData() + record.Data + 6);
    // When the top two bytes of the result are not both 0xFF it is a plain double; otherwise byte
    // 0 tells the kind.
    if (value[6] != 0xFF || value[7] != 0xFF) {
        std::memcpy(&result.Number, value, sizeof result.Number);
    } else if (value[0] == 0) {
        result.Kind = TResultKind::Text;
        // A text result lives in the STRING record that follows.
        result.Text = ReadString(next);
    } else if (value[0] == 1) {
        result.Kind = TResultKind::Bool;
        // Byte 2 holds the boolean, stored as 1 or 0.
        result.Number = value[2] ? 1 : 0;
    } else {
        // An error value or an empty text: the cell reads as empty.
        return;
    }
    FFormulas.push_back(std::move(result));
}

// The text a formula gave: the STRING record right after it, its characters running on through CONTINUE records,
// each of which starts again with the width of the characters it holds.
QString TBiffScan::ReadString(qint64 next) const {
    // A shared or array formula puts its own record between the formula and its text.
    TRecord record = RecordAt(next);
    while (record.Type == RecSharedFormula || record.Type == RecArray || record.Type == RecTable)
        record = RecordAt(record.Data + record.Size);
    // No STRING where one is expected gives an empty text rather than a failure.
    if (record.Type != RecString)
        return QString();
    next = record.Data + record.Size;
    const auto* p = reinterpret_cast<const uchar*>(FStream.constData());
    if (!FBiff8) {
        // Older layouts have a 16-bit length then 8-bit characters, capped at the record's bytes.
        const int count = qMin<int>(U16(record.Data), record.Size - 2);
        return QString::fromLatin1(reinterpret_cast<const char*>(p + record.Data + 2), count);
    }
    if (record.Size < 3)
        return QString();
    int remaining = U16(record.Data);
    const uchar flags = p[record.Data + 2];
    // Skips the flag byte and, when flag bits 3 and 2 are set, a 2-byte and a 4-byte field,
    // neither of which is read.
    qint64 at = record.Data + 3 + ((flags & 8) ? 2 : 0) + ((flags & 4) ? 4 : 0);
    qint64 end = record.Data + record.Size;
    bool wide = flags & 1;
    QString text;
    while (remaining > 0) {
        const int width = wide ? 2 : 1;
        // Takes what fits in this record: with two-byte characters, 5 bytes left give 2
        // characters.
        const int here = int(qMin<qint64>(remaining, (end - at) / width));
        for (int i = 0; i < here; ++i, at += width)
            text += wide ? QChar(char16_t(p[at] | p[at + 1] << 8)) : QChar(char16_t(p[at]));
        remaining -= here;
        // Stops when the text is complete, at the stream end, or when no CONTINUE follows,
        // returning what has been read so far.
        if (remaining == 0 || next >= FStream.size())
            break;
        const TRecord more = RecordAt(next);
        if (more.Type != RecContinue || more.Size < 1)
            break;
        next = more.Data + more.Size;
        // Each CONTINUE restates the character width in its first byte, so one string may change
        // width partway.
        wide = p[more.Data] & 1;
        at = more.Data + 1;
        end = more.Data + more.Size;
    }
    return text;
}
