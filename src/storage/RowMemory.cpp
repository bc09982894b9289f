#include "storage/RowMemory.h"

#include "storage/DataSet.h"

#include <QHash>

namespace RowMemory {

namespace {
QHash<QString, QString>& Rows() {
    static QHash<QString, QString> rows;
    return rows;
}
} // namespace

void RememberRow(const TDataSet& query) {
    Rows().insert(query.OwnerName(), query.FieldByName(QStringLiteral("ROWID")).AsString());
}

void RestoreRow(TDataSet& query) {
    const QString id = Rows().value(query.OwnerName());
    if (!id.isEmpty())
        GotoRow(query, id.toInt());
}

void GotoRow(TDataSet& query, int id) {
    if (!query.Active())
        query.Open();
    if (query.IsEmpty())
        return;
    const int column = query.FieldIndex(QStringLiteral("ROWID"));
    if (column < 0)
        query.FieldByName(QStringLiteral("ROWID")); // raises the data layer's missing-field error
    // A direct scan of the kept rows; moving the cursor row by row would notify the grid at every step. Rows
    // still to be read in steps are read as the scan reaches them.
    int row = 0;
    do {
        for (; row < query.RecordCount(); ++row) {
            if (!query.IsNull(row, column) && query.LargeInt(row, column) == id) {
                query.SetRecNo(row + 1);
                return;
            }
        }
    } while (query.ReadMore());
    query.First();
}

} // namespace RowMemory
