#pragma once

#include <QString>
#include <QStringList>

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
    void SetCondition(const QString& condition);
    void ClearConditions();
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
    QString FSortField;
    QString FSortDir;
};
