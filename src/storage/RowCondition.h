#pragma once

#include "storage/RowStore.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TFoldedPattern;

// A WHERE condition of a list window, tested on rows already read instead of by a new read: a LIKE on a column
// (folded as the connection's LIKE folds), a column equal to a text (as a column of text affinity compares with a
// literal), a column at least or at most a number (as a column of numeric affinity compares: any text or blob is
// above every number), a column that is NULL, any or all of several. Each gives what its SQL gives; a NULL cell
// passes only IS NULL.
class TRowCondition {
public:
    static TRowCondition Like(const QString& field, const QString& pattern);
    static TRowCondition Equals(const QString& field, const QString& text);
    static TRowCondition AtLeast(const QString& field, double number);
    static TRowCondition AtMost(const QString& field, double number);
    static TRowCondition IsNull(const QString& field);
    static TRowCondition AnyOf(std::vector<TRowCondition> conditions);
    static TRowCondition AllOf(std::vector<TRowCondition> conditions);

    // Finds the columns by name; false when one is missing, and then the condition must stay with SQLite.
    bool Bind(const std::function<int(const QString&)>& columnOf);
    bool Matches(const TRowStore& rows, int row) const;
    // Tells conditions apart: equal keys test alike.
    const QString& Key() const { return FKey; }

private:
    enum class Test { Like, Equals, AtLeast, AtMost, IsNull, AnyOf, AllOf };

    TRowCondition(Test test, const QString& field, const QString& key);
    static TRowCondition Group(Test test, const QString& joint, std::vector<TRowCondition> conditions);
    bool MatchesText(const TRowStore& rows, int row) const;
    bool MatchesNumber(const TRowStore& rows, int row) const;

    Test FTest;
    QString FField;
    QString FKey;
    int FColumn = -1;
    QByteArray FText;
    double FNumber = 0;
    std::shared_ptr<const TFoldedPattern> FPattern;
    std::vector<TRowCondition> FParts;
};
