/*
 * Copies workbook rows into Lists_move through one prepared INSERT OR IGNORE statement. Run walks
 * the rows from the start row to LastRow and lets Refusal judge each row before any cell text is
 * read. It maps the mask's columns onto six fields, normalised by StoredText, and binds them with
 * BindRow. The DELETE and every insert share one TSavepoint, which is released only after the last
 * row.
 */
#include "formats/spreadsheet/SheetStaging.h"

#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/SpreadsheetError.h"
#include "formats/spreadsheet/Workbook.h"
#include "storage/Connection.h"
#include "storage/SQLText.h"
#include "storage/Savepoint.h"

#include <algorithm>
#include <array>
#include <climits>
#include <sqlite3.h>

namespace {

// Parameter k+1 takes fields[k], and a mask column lands at the array index its
// TImportMask::TField converts to, so the order here follows those values.
const char InsertSQL[] =
    "INSERT OR IGNORE INTO Lists_move(Title, LName, FName, PName, Rating, Comment) VALUES (?, ?, ?, ?, ?, ?)";
constexpr int FieldCount = 6;

// Finalizes the statement on every way out.
struct TStatement {
    // Set from FDb.Prepare; the destructor also finalizes when the loop is left by an exception.
    sqlite3_stmt* Handle;
    ~TStatement() { sqlite3_finalize(Handle); }
};

// Whether UTF-8 text holds a control character: C0 controls, DEL, or C1 controls (encoded C2 80 to C2 9F).
bool HasControls(const QByteArray& utf8) {
    // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so a byte scan is enough, and
    // only C2 followed by 80 to 9F spells a C1 control.
    const auto* p = reinterpret_cast<const uchar*>(utf8.constData());
    for (qsizetype i = 0; i < utf8.size(); ++i)
        if (p[i] < 0x20 || p[i] == 0x7F ||
            (p[i] == 0xC2 && i + 1 < utf8.size() && p[i + 1] >= 0x80 && p[i + 1] <= 0x9F))
            return true;
    return false;
}

// The text as a literal of TextLiteral would store it: control characters dropped, a tab or line break made a
// blank. Bound values then hold exactly what the statement text would have.
QByteArray StoredText(const QByteArray& utf8) {
    // Texts without controls, the usual case, come back untouched and skip the round trip through
    // QString.
    if (!HasControls(utf8))
        return utf8;
    const QString literal = SQLText::TextLiteral(QString::fromUtf8(utf8));
    // The literal comes quoted: mid drops the outer quotes and doubled quotes become single again,
    // so a<tab>b's gives 'a b''s' and then a b's.
    return literal.mid(1, literal.size() - 2).replace(QLatin1String("''"), QLatin1String("'")).toUtf8();
}

void BindText(TConnection& db, sqlite3_stmt* statement, int index, const QByteArray& utf8) {
    // SQLITE_STATIC makes SQLite read these bytes in place, so utf8 must outlive the step.
    if (sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC) != SQLITE_OK)
        db.RaiseError();
}

// The title is always a text; the other fields are NULL when empty. The fields outlive the step that reads them.
void BindRow(TConnection& db, sqlite3_stmt* statement, const std::array<QByteArray, FieldCount>& fields) {
    BindText(db, statement, 1, fields[0]);
    for (int field = 1; field < FieldCount; ++field) {
        if (fields[size_t(field)].isEmpty())
            sqlite3_bind_null(statement, field + 1);
        else
            BindText(db, statement, field + 1, fields[size_t(field)]);
    }
}

qint64 Bound(TImportMask::TField field) {
    return field == TImportMask::TField::Comment ? SheetLimits::MaxCommentBytes : SheetLimits::MaxNameBytes;
}

} // namespace

// Reads only CellBytes of the mask's columns, so a refused row's text is never fetched. The first
// column over its bound names the refusal, and LineOf gives the file line rather than the row
// index.
QString TSheetStaging::Refusal(const TWorkbook& book, const QList<TImportMask::TField>& columns, int row) {
    for (int column = 0; column < columns.size(); ++column) {
        const qint64 bytes = book.CellBytes(row, column);
        if (bytes > Bound(columns[column]))
            return QStringLiteral("строка %1: «%2» длиной %3 байт (допустимо до %4)")
                .arg(book.LineOf(row))
                .arg(TImportMask::ColumnName(columns[column]))
                .arg(bytes)
                .arg(Bound(columns[column]));
    }
    return QString();
}

// " 7 " gives 7; "0" fails the lower bound; "1.5" and "7a" fail the parse; 99999999999 is clamped
// to INT_MAX.
int TSheetStaging::StartRow(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qlonglong row = trimmed.toLongLong(&ok);
    if (!ok)
        throw ESpreadsheetError(QStringLiteral("Номер начальной строки «%1» не является целым числом.").arg(text));
    if (row < 1)
        throw ESpreadsheetError(
            QStringLiteral("Номер начальной строки должен быть не меньше 1, а указано «%1».").arg(trimmed));
    return int(qMin<qlonglong>(row, INT_MAX));
}

TSheetStaging::TResult TSheetStaging::Stage(const TWorkbook& book, const TImportMask& mask, int startRow,
                                            const TProgress& progress) const {
    return Run(book, nullptr, mask, startRow, progress);
}

TSheetStaging::TResult TSheetStaging::StageAndRelease(TWorkbook& book, const TImportMask& mask, int startRow,
                                                      const TProgress& progress) const {
    return Run(book, &book, mask, startRow, progress);
}

TSheetStaging::TResult TSheetStaging::Run(const TWorkbook& book, TWorkbook* release, const TImportMask& mask,
                                          int startRow, const TProgress& progress) const {
    TResult result;
    // Start row 3 with a last row index of 9 reads indices 2 to 9: total 8, LastRow 10. An empty
    // sheet gives last = -1, LastRow 0 and the early return.
    const int first = startRow - 1;
    const int last = book.LastRow();
    result.LastRow = last + 1;
    // Returning before the savepoint and the DELETE leaves Lists_move untouched when no row is in
    // range.
    if (first < 0 || first > last)
        return result;
    const int total = last - first + 1;
    TSavepoint savepoint(FDb);
    FDb.ExecuteDirect(QStringLiteral("DELETE FROM Lists_move"));
    const TStatement statement{FDb.Prepare(QByteArray(InsertSQL))};
    sqlite3* handle = FDb.Handle();
    const QList<TImportMask::TField>& columns = mask.Columns();
    std::array<QByteArray, FieldCount> fields;
    for (int row = first; row <= last; ++row) {
        // The row before this one is read for the last time: rows are staged top to bottom.
        if (release && row > 0)
            release->Release(row - 1);
        ++result.RowsRead;
        if (progress && result.RowsRead % ProgressRows == 0)
            progress(result.RowsRead, total);
        if (const QString refusal = Refusal(book, columns, row); !refusal.isEmpty()) {
            if (result.RefusedNamed.size() < RefusedNamedMax)
                result.RefusedNamed << refusal;
            ++result.RowsRefused;
            continue;
        }
        // Fields that no mask column maps to stay empty and bind as NULL; when two columns map to
        // one field, the later one wins.
        fields.fill(QByteArray());
        for (int column = 0; column < columns.size(); ++column)
            fields[size_t(columns[column])] = StoredText(book.CellUtf8(row, column));
        if (std::any_of(fields.cbegin(), fields.cend(), [](const QByteArray& field) { return !field.isEmpty(); }))
            ++result.RowsWithValues;
        BindRow(FDb, statement.Handle, fields);
        if (sqlite3_step(statement.Handle) != SQLITE_DONE)
            FDb.RaiseError();
        // OR IGNORE makes sqlite3_changes 0 for a row equal to one already staged, so RowsStaged
        // counts only rows that went in.
        result.RowsStaged += sqlite3_changes(handle);
        // Every row rebinds all six parameters, so no value carries over from the row before.
        sqlite3_reset(statement.Handle);
    }
    savepoint.Release();
    if (progress)
        progress(result.RowsRead, total);
    return result;
}
