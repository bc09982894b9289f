#pragma once

#include "storage/FoldedKeys.h"
#include "storage/RowCondition.h"
#include "storage/RowStore.h"
#include "storage/SortedHead.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3_stmt;
class TConnection;
class TDataSet;

// A field of the current row, read by name.
class TField {
public:
    TField(const TDataSet* ds, int index) : FDataSet(ds), FIndex(index) {}
    QVariant Value() const;
    bool IsNull() const;
    // NULL reads as empty text, as the windows expect.
    QString AsString() const;
    qint64 AsLargeInt() const;
    int AsInteger() const { return int(AsLargeInt()); }
    double AsFloat() const;

private:
    const TDataSet* FDataSet;
    int FIndex;
};

// A query of the data module: SQL text with named parameters, run on open, rows kept in memory with a cursor.
// The grid's current row and the cursor are the same thing.
// Read in steps (SetReadInSteps), opening reads only the first rows; the rest follow in short slices from the
// event loop, so a large journal is on screen at once. Whatever needs every row (Last, a walk past the rows read,
// a write or commit on the connection) reads the rest first, so the rows are always those of one complete read.
class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(TConnection& db, const QString& ownerName = QString(), QObject* parent = nullptr);
    ~TDataSet() override;

    TConnection& Connection() const { return FDb; }
    const QString& OwnerName() const { return FOwnerName; }
    void SetOwnerName(const QString& name) { FOwnerName = name; }

    // A new text drops the filter on the rows read (SetRowFilter), which was made for the old one.
    void SetSQL(const QString& sql);
    const QString& SQL() const { return FSQL; }
    // Named parameters such as ":T" are bound as values, never spliced into the text.
    void SetParam(const QString& name, const QVariant& value);
    void ClearParams() { FParams.clear(); }
    void SetReadInSteps(bool on) { FReadInSteps = on; }
    bool ReadInSteps() const { return FReadInSteps; }
    // True while rows of the last open are still to be read.
    bool Reading() const { return FPending != nullptr; }
    // Reads the rest at once.
    void ReadAll();
    // Reads one more slice; false when every row was already in.
    bool ReadMore();

    void Open();
    void Close();
    // Closed by the end of the transaction its rows were read in: inactive like Close, but the rows stay for the
    // grids to show until the data set is opened again, so windows behind the one that committed do not go blank.
    void CloseKeepingRows();
    // Runs the text again and keeps the cursor on the same row number where it still exists.
    void Refresh();
    // Refreshes only when the connection may have changed rows since this data set last ran its text.
    void RefreshIfStale();
    // Shows the rows as ORDER BY lower(field) ASC or DESC would give them, sorted here instead of by a new read:
    // the keys of a column are folded once per read. An empty field shows them in the order read. Whenever the
    // data set is open the rows are all read first, and every later open or refresh sorts again. The cursor goes
    // to the first row as after an open. Throws when the open data set has no such field.
    // Asked while rows read in steps are still to come, without a filter on the rows read, it shows at once the
    // first screen of the sorted result read ahead by SQLite (TSortedHead), when the rows come in ROWID order; the
    // rest joins behind those rows once every row is read and sorted here, so none of them moves. Whatever needs
    // every row reads the rest first, as while unsorted.
    void SetSortOrder(const QString& field, bool descending);
    const QString& SortField() const { return FSortField; }
    // Where the keys of some columns can be looked up without the text's joins (TSortLookup): the first screen of
    // a sort on them read ahead comes from those keys. Kept across texts, so only for columns that every text
    // given to this data set computes the same way.
    void SetSortLookups(std::vector<TSortLookup> lookups) { FSortLookups = std::move(lookups); }
    // Shows only the rows read that pass every condition, in the order they would show without it, as the same
    // conditions in the text's WHERE would give them; an empty list shows every row. Rows read in later steps
    // are tested as they come. The cursor goes to the first row. Throws when the open data set lacks a field.
    void SetRowFilter(std::vector<TRowCondition> conditions);
    bool SortDescending() const { return FSortDescending; }
    bool Active() const { return FActive; }

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    // The rows read so far; every row once Reading() is false.
    int RecordCount() const { return FCount; }
    // 1-based like the row numbers users see; 0 when there is no row.
    int RecNo() const { return IsEmpty() ? 0 : FRow + 1; }
    void SetRecNo(int recNo);

    int FieldCount() const { return int(FColumns.size()); }
    QString FieldName(int index) const { return FColumns.at(index); }
    // Case-insensitive, as SQL column names are; -1 when absent.
    int FieldIndex(const QString& name) const;
    TField FieldByName(const QString& name) const;
    QVariant Value(int row, int column) const;
    bool IsNull(int row, int column) const;
    qint64 LargeInt(int row, int column) const;
    QString Text(int row, int column) const;
    // The UTF-8 bytes of a text cell as read (Text decodes them); empty for any other kind of cell.
    std::optional<QByteArrayView> TextBytes(int row, int column) const;
    // The value of a cell SQLite holds as a number; empty for NULL, text and blobs. No QVariant on the way, for
    // readers of every row.
    std::optional<double> Number(int row, int column) const;
    QVariant CurrentValue(int column) const;

signals:
    void AfterOpen();
    void AfterClose();
    void AfterScroll();
    // The rows are about to be replaced or dropped, and have been; models reset between the two.
    void BeforeRowsChange();
    void AfterRowsChange();
    // Rows first..last, read in a later step, are about to join the rows and have joined them.
    void BeforeRowsAppend(int first, int last);
    void AfterRowsAppend();
    // A later step failed; the rows read before it stay. The message is SQLite's.
    void ReadFailed(const QString& message);

private:
    void Fetch();
    sqlite3_stmt* PrepareBound(const QString& sql);
    void ReadColumns(sqlite3_stmt* stmt);
    // Steps the pending statement for up to rows rows or until the deadline; false once it is done.
    bool Step(int rows, qint64 deadlineMs);
    void Publish();
    void StopReading();
    void ReadSlice();
    void DropRows();
    void RequireActive() const;
    void MoveTo(int row, bool eof, bool bof);
    bool ValidCell(int row, int column) const;
    // Where row of the order shown stands in the rows read.
    int Stored(int row) const { return FHead ? FHead->Stored(row) : FMapped ? FOrder[size_t(row)] : row; }
    // Sorts and filters the rows read into the order shown and sets the count shown.
    void ApplyView();
    const std::vector<int>& SortedRows(int column);
    void BindFilter();
    bool Passes(int stored) const;
    // Tests the rows read since the last call and shows those that pass; the count of rows shown.
    int ShownRows();
    void DropOrder();
    void ShowFirstRow();
    // Reads the first screen of the sort on column ahead of the rest; false where the rows do not allow it.
    bool ReadSortedHead(int column);
    bool ReadInIdOrder(int idColumn) const;
    // Every row is read: the sorted rows take the place of the first screen read ahead.
    void SettleHead();
    const TRowStore& ShownStore() const { return FHead ? FHead->Rows() : FRows; }

    TConnection& FDb;
    QString FOwnerName;
    QString FSQL;
    QHash<QString, QVariant> FParams;
    QStringList FColumns;
    QHash<QString, int> FColumnIndex;
    TRowStore FRows;
    QString FSortField;
    std::vector<TSortLookup> FSortLookups;
    bool FSortDescending = false;
    std::vector<TRowCondition> FFilter;
    QStringList FFilterKeys;
    // The rows shown, as stored row numbers, while FMapped; otherwise every row shows in the order read.
    std::vector<int> FOrder;
    bool FMapped = false;
    // The first screen of the sort, shown while the rest of the rows are read.
    std::unique_ptr<TSortedHead> FHead;
    // Rows read that the filter has seen, while unsorted rows still come in.
    int FTested = 0;
    // The keys of each column sorted on since the rows were read.
    std::map<int, std::unique_ptr<TFoldedKeys>> FKeys;
    // Every row read in the last sort's order, kept so that a new filter re-sorts nothing.
    std::vector<int> FSorted;
    int FSortedColumn = -1;
    bool FSortedDescending = false;
    int FCount = 0;
    sqlite3_stmt* FPending = nullptr;
    QTimer FSliceTimer;
    // Since the rows read in slices last joined the shown ones.
    QElapsedTimer FPublished;
    bool FReadInSteps = false;
    int FRow = 0;
    quint64 FStamp = 0;
    bool FActive = false;
    bool FEof = true;
    bool FBof = true;
};
