#pragma once

#include <QList>
#include <QString>
#include <memory>

class TConnection;
class TDataSet;

// The rows the in-memory sort and filter are checked on against SQLite: authors A, books T and the words W the
// titles come from — words that fold equal (case, ё), share their first bytes or differ only in length, the empty
// text and NULL; one column of integers, reals, text and NULL; NULLs in every column.
namespace FoldedRows {

// Fills the open connection afresh with rows books; ratingColumn is the fourth column's definition (name and
// type), lastWord the last of the title words.
void Fill(TConnection& db, int rows, const QString& ratingColumn, const QString& lastWord);
// A data set on sql, read in steps as the windows read.
std::unique_ptr<TDataSet> Query(TConnection& db, const QString& owner, const QString& sql);
// The ROWID column of the rows the data set shows, in their order.
QList<qint64> Ids(const TDataSet& q);
// The ids sql gives, every row read.
QList<qint64> ReadIds(TConnection& db, const QString& owner, const QString& sql);

} // namespace FoldedRows
