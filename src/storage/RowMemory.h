#pragma once

class TDataSet;

// Keeps each window's current row by ROWID across re-queries, keyed by the data set's owner name.
namespace RowMemory {
void RememberRow(const TDataSet& query);
void RestoreRow(TDataSet& query);
void GotoRow(TDataSet& query, int id);
} // namespace RowMemory
