/*
 * Collects one named field's value from each row of a data set as text, looking up the column
 * index once.
 */
#include "ColumnTexts.h"

#include "storage/DataSet.h"

QStringList ColumnTexts(const TDataSet& query, const QString& field) {
    QStringList texts;
    const int column = query.FieldIndex(field);
    for (int row = 0; row < query.RecordCount(); ++row)
        texts << query.Value(row, column).toString();
    return texts;
}
