#pragma once

#include <QHash>
#include <functional>
#include <optional>

class TConnection;

// Which book of the open database each staged source book became: source book id -> book id here. Built from the
// staging table after the books were moved, matching title and author name parts exactly.
class TImportIdMap {
public:
    // Reads the staged rows; tick is called every few thousand rows so that a window can repaint.
    void Build(TConnection& db, const std::function<void()>& tick);
    // The book here of a source book; absent when the source book matched none.
    std::optional<qint64> Find(qint64 sourceId) const;
    qsizetype Size() const { return FIds.size(); }
    void Clear() { FIds.clear(); }

private:
    QHash<qint64, qint64> FIds;
};
