#include "storage/DataSet.h"

#include "storage/Connection.h"
#include "storage/TomeError.h"

#include <algorithm>
#include <sqlite3.h>
#include <utility>

QVariant TField::Value() const {
    return FDataSet->CurrentValue(FIndex);
}

bool TField::IsNull() const {
    return FDataSet->CurrentValue(FIndex).isNull();
}

QString TField::AsString() const {
    const QVariant v = FDataSet->CurrentValue(FIndex);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qint64 TField::AsLargeInt() const {
    const QVariant v = FDataSet->CurrentValue(FIndex);
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    return v.toLongLong();
}

double TField::AsFloat() const {
    return FDataSet->CurrentValue(FIndex).toDouble();
}

namespace {
// Rows from which a finished read gives SQLite's page cache back.
constexpr int LargeRead = 10000;
} // namespace

namespace {
// Enough rows for the tallest grid's first screen, read before the open returns.
constexpr int FirstRows = 256;
// A slice of reading from the event loop stays short enough that typing and scrolling keep up.
constexpr qint64 SliceMs = 12;
// Rows read in slices join the shown ones this often: every joining lays the grid out and paints it again, which
// after every slice took a fifth of the reading's time.
constexpr qint64 PublishMs = 100;
// Rows read at once when a walk passes the rows read so far.
constexpr int MoreRows = 4096;
constexpr qint64 NoDeadline = -1;
} // namespace

TDataSet::TDataSet(TConnection& db, const QString& ownerName, QObject* parent)
    : QObject(parent), FDb(db), FOwnerName(ownerName) {
    FSliceTimer.setSingleShot(true);
    FSliceTimer.setInterval(0);
    connect(&FSliceTimer, &QTimer::timeout, this, &TDataSet::ReadSlice);
}

TDataSet::~TDataSet() {
    StopReading();
    FDb.UnregisterDataSet(this);
}

void TDataSet::SetParam(const QString& name, const QVariant& value) {
    FParams.insert(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, value);
}

namespace {
struct StatementGuard {
    sqlite3_stmt* stmt;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}
} // namespace

void TDataSet::Open() {
    if (FActive)
        return;
    emit BeforeRowsChange();
    try {
        Fetch();
    } catch (...) {
        FColumns.clear();
        FColumnIndex.clear();
        DropRows();
        emit AfterRowsChange();
        throw;
    }
    FActive = true;
    FDb.RegisterDataSet(this);
    MoveTo(0, IsEmpty(), true);
    emit AfterRowsChange();
    emit AfterOpen();
    emit AfterScroll();
}

sqlite3_stmt* TDataSet::PrepareBound(const QString& sql) {
    StatementGuard guard{FDb.Prepare(sql.toUtf8())};
    if (!guard.stmt || sqlite3_column_count(guard.stmt) == 0)
        throw EDataSetError(QStringLiteral("Cannot open a non-select statement"));
    for (auto it = FParams.cbegin(); it != FParams.cend(); ++it) {
        const int index = sqlite3_bind_parameter_index(guard.stmt, it.key().toUtf8().constData());
        if (index > 0)
            BindValue(guard.stmt, index, it.value());
    }
    sqlite3_stmt* stmt = guard.stmt;
    guard.stmt = nullptr;
    return stmt;
}

void TDataSet::ReadColumns(sqlite3_stmt* stmt) {
    const int columns = sqlite3_column_count(stmt);
    FColumns.clear();
    FColumnIndex.clear();
    for (int c = 0; c < columns; ++c)
        FColumns.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    // The first column of a given name wins, as with the toolkit's field look-up.
    for (int c = columns - 1; c >= 0; --c)
        FColumnIndex.insert(FColumns[c].toLower(), c);
}

void TDataSet::Fetch() {
    StopReading();
    DropOrder();
    FPending = PrepareBound(FSQL);
    ReadColumns(FPending);
    FRows.Reset(int(FColumns.size()), FDb.TextIsUtf8());
    FCount = 0;
    if (!FReadInSteps) {
        while (Step(MoreRows, NoDeadline)) {
        }
    } else if (Step(FirstRows, NoDeadline)) {
        FSliceTimer.start();
    }
    // The first slice's rows join at once, so the scroll bar shows early that more are coming.
    FPublished.invalidate();
    FStamp = FDb.ChangeStamp();
    ApplyView();
}

void TDataSet::ApplyView() {
    FHead.reset();
    FOrder.clear();
    FMapped = false;
    FTested = 0;
    if (FSortField.isEmpty() && FFilter.empty()) {
        FCount = FRows.Rows();
        return;
    }
    BindFilter();
    FMapped = true;
    if (FSortField.isEmpty()) {
        FCount = ShownRows();
        return;
    }
    const int column = FieldIndex(FSortField);
    if (column < 0)
        throw EDataSetError(QStringLiteral("Field not found : \"%1\"").arg(FSortField));
    // The first screen of a sorted read may be any of its rows.
    while (FPending)
        Step(MoreRows, NoDeadline);
    const std::vector<int>& sorted = SortedRows(column);
    if (FFilter.empty()) {
        FOrder = sorted;
    } else {
        // Tested in the order stored, which reads the rows' memory front to back; the sorted walk then only picks.
        std::vector<quint8> passes(size_t(FRows.Rows()));
        for (int stored = 0; stored < FRows.Rows(); ++stored)
            passes[size_t(stored)] = Passes(stored);
        for (const int stored : sorted)
            if (passes[size_t(stored)])
                FOrder.push_back(stored);
    }
    FTested = FRows.Rows();
    FCount = int(FOrder.size());
}

const std::vector<int>& TDataSet::SortedRows(int column) {
    if (column == FSortedColumn && FSortDescending == FSortedDescending && !FSorted.empty())
        return FSorted;
    std::unique_ptr<TFoldedKeys>& keys = FKeys[column];
    if (!keys)
        keys = std::make_unique<TFoldedKeys>(FRows, column);
    FSorted = keys->Order(FSortDescending);
    FSortedColumn = column;
    FSortedDescending = FSortDescending;
    return FSorted;
}

void TDataSet::BindFilter() {
    for (size_t i = 0; i < FFilter.size(); ++i)
        if (!FFilter[i].Bind([this](const QString& name) { return FieldIndex(name); }))
            throw EDataSetError(
                QStringLiteral("Field not found in the filter : \"%1\"").arg(FFilterKeys.value(int(i))));
}

bool TDataSet::Passes(int stored) const {
    for (const TRowCondition& condition : FFilter)
        if (!condition.Matches(FRows, stored))
            return false;
    return true;
}

int TDataSet::ShownRows() {
    if (!FMapped)
        return FRows.Rows();
    // A sorted view holds every row already; an unsorted one tests the rows as they come in.
    for (; FTested < FRows.Rows(); ++FTested)
        if (Passes(FTested))
            FOrder.push_back(FTested);
    return int(FOrder.size());
}

void TDataSet::DropOrder() {
    FOrder.clear();
    FOrder.shrink_to_fit();
    FMapped = false;
    FTested = 0;
    FHead.reset();
    FKeys.clear();
    std::vector<int>().swap(FSorted);
    FSortedColumn = -1;
}

void TDataSet::SetSQL(const QString& sql) {
    FSQL = sql;
    FFilter.clear();
    FFilterKeys.clear();
}

void TDataSet::SetSortOrder(const QString& field, bool descending) {
    if (field.compare(FSortField, Qt::CaseInsensitive) == 0 && descending == FSortDescending)
        return;
    if (FActive && !field.isEmpty() && FieldIndex(field) < 0)
        throw EDataSetError(QStringLiteral("Field not found : \"%1\"").arg(field));
    FSortField = field;
    FSortDescending = descending;
    if (!FActive)
        return;
    if (FPending && !field.isEmpty() && FFilter.empty() && ReadSortedHead(FieldIndex(field))) {
        emit BeforeRowsChange();
        FCount = FHead->Count();
        MoveTo(0, IsEmpty(), true);
        emit AfterRowsChange();
        emit AfterOpen();
        emit AfterScroll();
        return;
    }
    // The rest is read without announcing it: the grid takes the sorted rows in one reset, not the unsorted rest
    // first.
    while (FPending)
        Step(MoreRows, NoDeadline);
    ShowFirstRow();
}

bool TDataSet::ReadSortedHead(int column) {
    const int idColumn = FieldIndex(QStringLiteral("ROWID"));
    // Equal keys keep the order read, which the rows read so far show to be that of their ids.
    if (idColumn < 0 || !ReadInIdOrder(idColumn))
        return false;
    auto head = std::make_unique<TSortedHead>();
    const TSortedHead::Columns columns{FColumns[idColumn], idColumn, FColumns[column], FieldCount()};
    const auto prepare = [this](const QString& sql) { return PrepareBound(sql); };
    const auto lookup = std::find_if(FSortLookups.cbegin(), FSortLookups.cend(), [&](const TSortLookup& declared) {
        return declared.Field.compare(FColumns[column], Qt::CaseInsensitive) == 0 && FieldIndex(declared.At) >= 0;
    });
    try {
        if (lookup != FSortLookups.cend() &&
            head->ReadByLookup(prepare, FSQL, columns, *lookup, FSortDescending, FirstRows, FDb.TextIsUtf8())) {
            FHead = std::move(head);
            return true;
        }
    } catch (const ETomeError&) {
        // A look-up SQLite will not run leaves the sort to SQLite, as without one.
    }
    try {
        if (!head->Read(prepare, FSQL, columns, FSortDescending, FirstRows, FDb.TextIsUtf8()))
            return false;
    } catch (const ETomeError&) {
        // A text SQLite will not wrap is read whole and sorted here, as any other.
        return false;
    }
    FHead = std::move(head);
    return true;
}

bool TDataSet::ReadInIdOrder(int idColumn) const {
    for (int row = 0; row < FRows.Rows(); ++row) {
        if (FRows.KindAt(row, idColumn) != TRowStore::Kind::Integer)
            return false;
        if (row > 0 && FRows.Integer(row - 1, idColumn) >= FRows.Integer(row, idColumn))
            return false;
    }
    return true;
}

void TDataSet::SettleHead() {
    const std::vector<int>& sorted = SortedRows(FieldIndex(FSortField));
    const int idColumn = FieldIndex(QStringLiteral("ROWID"));
    const int rows = int(sorted.size());
    // Rows that came in out of their ids' order (or a failed read) may sort ties otherwise: then the grid takes
    // the whole order anew rather than a mix of two.
    bool same = rows >= FHead->Count();
    for (int row = 0; same && row < FHead->Count(); ++row)
        same = FRows.Integer(sorted[size_t(row)], idColumn) == FHead->Id(row);
    if (!same) {
        emit BeforeRowsChange();
        ApplyView();
        MoveTo(qMin(FRow, qMax(0, FCount - 1)), IsEmpty(), FRow == 0);
        emit AfterRowsChange();
        emit AfterScroll();
        return;
    }
    if (rows > FCount)
        emit BeforeRowsAppend(FCount, rows - 1);
    FOrder = sorted;
    FMapped = true;
    FTested = FRows.Rows();
    FHead.reset();
    const bool appended = rows > FCount;
    FCount = rows;
    if (appended)
        emit AfterRowsAppend();
}

void TDataSet::SetRowFilter(std::vector<TRowCondition> conditions) {
    QStringList keys;
    for (const TRowCondition& condition : conditions)
        keys << condition.Key();
    if (keys == FFilterKeys)
        return;
    std::vector<TRowCondition> previous = std::exchange(FFilter, std::move(conditions));
    const QStringList previousKeys = std::exchange(FFilterKeys, keys);
    if (!FActive)
        return;
    try {
        BindFilter();
    } catch (...) {
        FFilter = std::move(previous);
        FFilterKeys = previousKeys;
        throw;
    }
    ShowFirstRow();
}

void TDataSet::ShowFirstRow() {
    emit BeforeRowsChange();
    ApplyView();
    MoveTo(0, IsEmpty(), true);
    emit AfterRowsChange();
    emit AfterOpen();
    emit AfterScroll();
}

bool TDataSet::Step(int rows, qint64 deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    for (int done = 0; done < rows; ++done) {
        const int rc = sqlite3_step(FPending);
        if (rc == SQLITE_ROW) {
            FRows.AppendRow(FPending);
            // The clock is read now and then only: it costs more than a row.
            if (deadlineMs >= 0 && (done & 255) == 255 && clock.elapsed() >= deadlineMs)
                return true;
            continue;
        }
        if (rc != SQLITE_DONE) {
            FSliceTimer.stop();
            // Finalized after the connection has taken SQLite's message for the exception.
            const StatementGuard failed{std::exchange(FPending, nullptr)};
            FDb.RaiseError();
        }
        StopReading();
        // The pages of a large read now stand twice in memory, in SQLite's cache and in the rows kept.
        if (FRows.Rows() >= LargeRead)
            FDb.ReleaseCache();
        return false;
    }
    return true;
}

void TDataSet::StopReading() {
    FSliceTimer.stop();
    if (FPending) {
        sqlite3_finalize(FPending);
        FPending = nullptr;
    }
}

void TDataSet::Publish() {
    if (FHead) {
        if (!FPending)
            SettleHead();
        return;
    }
    const int read = ShownRows();
    if (read == FCount)
        return;
    if (!FActive) {
        FCount = read;
        return;
    }
    emit BeforeRowsAppend(FCount, read - 1);
    const bool wasEmpty = FCount == 0;
    FCount = read;
    if (wasEmpty)
        MoveTo(0, false, true);
    emit AfterRowsAppend();
}

void TDataSet::ReadAll() {
    while (FPending)
        Step(MoreRows, NoDeadline);
    Publish();
}

bool TDataSet::ReadMore() {
    if (!FPending)
        return false;
    // A filter may pass none of a slice; a walk past the rows shown wants one more row or the end.
    const int shown = FCount;
    do {
        Step(MoreRows, NoDeadline);
        Publish();
    } while (FPending && FCount == shown);
    return true;
}

void TDataSet::ReadSlice() {
    if (!FPending)
        return;
    try {
        if (Step(1 << 30, SliceMs))
            FSliceTimer.start();
    } catch (const ETomeError& e) {
        Publish();
        emit ReadFailed(e.message());
        return;
    }
    if (FPending && FPublished.isValid() && FPublished.elapsed() < PublishMs)
        return;
    Publish();
    FPublished.start();
}

void TDataSet::DropRows() {
    StopReading();
    DropOrder();
    FRows.Clear();
    FCount = 0;
}

void TDataSet::RefreshIfStale() {
    if (!FActive || FStamp != FDb.ChangeStamp())
        Refresh();
}

void TDataSet::Close() {
    if (!FActive)
        return;
    emit BeforeRowsChange();
    FActive = false;
    DropRows();
    FRow = 0;
    FEof = FBof = true;
    FDb.UnregisterDataSet(this);
    emit AfterRowsChange();
    emit AfterClose();
}

void TDataSet::CloseKeepingRows() {
    if (!FActive)
        return;
    // The rows kept on show are those of one complete read.
    ReadAll();
    FActive = false;
    FDb.UnregisterDataSet(this);
    emit AfterClose();
}

void TDataSet::Refresh() {
    if (!FActive) {
        Open();
        return;
    }
    const int row = FRow;
    emit BeforeRowsChange();
    try {
        Fetch();
    } catch (...) {
        FActive = false;
        DropRows();
        FDb.UnregisterDataSet(this);
        emit AfterRowsChange();
        emit AfterClose();
        throw;
    }
    // The row the cursor stood on is read before the grid sees the new rows.
    while (ShownRows() <= row && FPending)
        Step(MoreRows, NoDeadline);
    FCount = ShownRows();
    const int last = RecordCount() - 1;
    MoveTo(qMax(0, qMin(row, last)), IsEmpty(), row == 0);
    emit AfterRowsChange();
    emit AfterOpen();
    emit AfterScroll();
}

void TDataSet::RequireActive() const {
    if (!FActive)
        throw EDataSetError(QStringLiteral("Operation cannot be performed on a closed dataset"));
}

void TDataSet::MoveTo(int row, bool eof, bool bof) {
    FRow = row;
    FEof = eof;
    FBof = bof;
}

void TDataSet::First() {
    RequireActive();
    MoveTo(0, IsEmpty(), true);
    emit AfterScroll();
}

void TDataSet::Next() {
    RequireActive();
    if (FRow + 1 >= RecordCount())
        ReadMore();
    if (FRow + 1 < RecordCount())
        MoveTo(FRow + 1, false, false);
    else
        FEof = true;
    emit AfterScroll();
}

void TDataSet::Prior() {
    RequireActive();
    if (FRow > 0)
        MoveTo(FRow - 1, false, false);
    else
        FBof = true;
    emit AfterScroll();
}

void TDataSet::Last() {
    RequireActive();
    ReadAll();
    MoveTo(qMax(0, RecordCount() - 1), true, IsEmpty());
    emit AfterScroll();
}

void TDataSet::SetRecNo(int recNo) {
    RequireActive();
    if (recNo < 1 || recNo > RecordCount() || recNo == FRow + 1)
        return;
    MoveTo(recNo - 1, false, false);
    emit AfterScroll();
}

int TDataSet::FieldIndex(const QString& name) const {
    return FColumnIndex.value(name.toLower(), -1);
}

TField TDataSet::FieldByName(const QString& name) const {
    const int index = FieldIndex(name);
    if (index < 0)
        throw EDataSetError(QStringLiteral("Field not found : \"%1\"").arg(name));
    return TField(this, index);
}

bool TDataSet::ValidCell(int row, int column) const {
    return row >= 0 && row < FCount && column >= 0 && column < FieldCount();
}

QVariant TDataSet::Value(int row, int column) const {
    return ValidCell(row, column) ? ShownStore().Value(Stored(row), column) : QVariant();
}

bool TDataSet::IsNull(int row, int column) const {
    return !ValidCell(row, column) || ShownStore().IsNull(Stored(row), column);
}

qint64 TDataSet::LargeInt(int row, int column) const {
    return ValidCell(row, column) ? ShownStore().Integer(Stored(row), column) : 0;
}

QString TDataSet::Text(int row, int column) const {
    return ValidCell(row, column) ? ShownStore().Text(Stored(row), column) : QString();
}

std::optional<QByteArrayView> TDataSet::TextBytes(int row, int column) const {
    if (!ValidCell(row, column) || ShownStore().KindAt(Stored(row), column) != TRowStore::Kind::Text)
        return std::nullopt;
    return ShownStore().Bytes(Stored(row), column);
}

std::optional<double> TDataSet::Number(int row, int column) const {
    if (!ValidCell(row, column))
        return std::nullopt;
    const TRowStore::Kind kind = ShownStore().KindAt(Stored(row), column);
    if (kind != TRowStore::Kind::Integer && kind != TRowStore::Kind::Float)
        return std::nullopt;
    return ShownStore().Float(Stored(row), column);
}

QVariant TDataSet::CurrentValue(int column) const {
    if (!FActive || IsEmpty())
        return QVariant();
    return Value(FRow, column);
}
