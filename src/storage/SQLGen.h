#pragma once

#include "storage/RowCondition.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The SELECT of one list window in three parts: a fixed base, the filter conditions and the sort column with its
// direction. It only assembles text; the window runs it and reports whatever SQLite thinks of it.
class TSQLGen {
public:
    explicit TSQLGen(QString baseSQL);

    // Base, conditions and sort joined as the list windows expect: base + " " + conditions + " " + order.
    QString GetSQL() const;
    // GetSQL without its ORDER BY, for a reader that sorts the rows itself.
    QString GetUnsortedSQL() const;
    // What a reader that sorts in memory runs: unsorted when the sort is on a column of the result, and the whole
    // GetSQL when it is on an expression (a series by its number), which only SQLite can compute.
    QString GetReadSQL() const;
    // The column such a reader sorts on itself; empty while unsorted or when SQLite sorts.
    QString GetMemorySortField() const;
    void AddCondition(const QString& condition);
    // A condition that rows already read can also be tested by; it must select exactly what its SQL selects.
    void AddCondition(const QString& condition, const TRowCondition& test);
    void SetCondition(const QString& condition);
    void SetCondition(const QString& condition, const TRowCondition& test);
    void ClearConditions();
    // Whether every condition can be tested on the rows of the text without conditions (true with none).
    bool FiltersInMemory() const;
    // What a reader that also filters in memory runs: GetReadSQL, without the conditions when FiltersInMemory.
    QString GetMemoryReadSQL() const;
    // The conditions' tests, in the order added; empty unless FiltersInMemory.
    std::vector<TRowCondition> RowTests() const;
    // A new column starts ascending; the same column cycles ASC -> DESC -> unsorted -> ASC.
    void ToggleSort(const QString& column);
    // "", "ASC" or "DESC".
    QString GetSortDir() const;
    // The column sorted on; empty while unsorted.
    QString GetSortField() const;
    bool SortsDescending() const { return FSortDir == QLatin1String("DESC"); }

private:
    QString ConditionPart() const;
    QString OrderPart() const;
    bool SortsOnColumn() const;

    QString FBaseSQL;
    QStringList FConditions;
    // One entry per condition: its test, or none when only SQLite can tell.
    std::vector<std::optional<TRowCondition>> FTests;
    QString FSortField;
    QString FSortDir;
};
