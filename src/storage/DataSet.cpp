#include "storage/DataSet.h"

#include "storage/Connection.h"
#include "storage/TomeError.h"

#include <sqlite3.h>

QVariant TField::Value() const {
    return FDataSet->CurrentValue(FIndex);
}

bool TField::IsNull() const {
    return FDataSet->CurrentValue(FIndex).isNull();
}

QString TField::AsString() const {
    const QVariant& v = FDataSet->CurrentValue(FIndex);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qint64 TField::AsLargeInt() const {
    const QVariant& v = FDataSet->CurrentValue(FIndex);
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    return v.toLongLong();
}

double TField::AsFloat() const {
    return FDataSet->CurrentValue(FIndex).toDouble();
}

TDataSet::TDataSet(TConnection& db, const QString& ownerName, QObject* parent)
    : QObject(parent), FDb(db), FOwnerName(ownerName) {}

TDataSet::~TDataSet() {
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

QVariant ColumnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}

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
        FValues.clear();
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

void TDataSet::Fetch() {
    const QByteArray sql = FSQL.toUtf8();
    StatementGuard guard{FDb.Prepare(sql)};
    sqlite3_stmt* stmt = guard.stmt;
    if (!stmt || sqlite3_column_count(stmt) == 0)
        throw EDataSetError(QStringLiteral("Cannot open a non-select statement"));
    for (auto it = FParams.cbegin(); it != FParams.cend(); ++it) {
        const int index = sqlite3_bind_parameter_index(stmt, it.key().toUtf8().constData());
        if (index > 0)
            BindValue(stmt, index, it.value());
    }
    const int columns = sqlite3_column_count(stmt);
    FColumns.clear();
    FColumnIndex.clear();
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        FColumns.append(name);
    }
    // The first column of a given name wins, as with the toolkit's field look-up.
    for (int c = columns - 1; c >= 0; --c)
        FColumnIndex.insert(FColumns[c].toLower(), c);
    FValues.clear();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            FValues.push_back(ColumnValue(stmt, c));
    }
    if (rc != SQLITE_DONE)
        FDb.RaiseError();
    FStamp = FDb.ChangeStamp();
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
    FValues.clear();
    FValues.shrink_to_fit();
    FRow = 0;
    FEof = FBof = true;
    FDb.UnregisterDataSet(this);
    emit AfterRowsChange();
    emit AfterClose();
}

void TDataSet::CloseKeepingRows() {
    if (!FActive)
        return;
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
        FValues.clear();
        FDb.UnregisterDataSet(this);
        emit AfterRowsChange();
        emit AfterClose();
        throw;
    }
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

const QVariant& TDataSet::CurrentValue(int column) const {
    static const QVariant none;
    if (!FActive || IsEmpty() || column < 0 || column >= FieldCount())
        return none;
    return Value(FRow, column);
}
