/*
 * Tests rows already held in a TRowStore the way SQLite would test them in a WHERE clause. Each
 * factory records the test, the column name and a key that is the condition's SQL text. Group
 * nests conditions and joins their keys with OR or AND inside parentheses. Bind must run before
 * Matches so that every leaf has its column index. Matches then dispatches by test: groups
 * recurse, AtLeast and AtMost go to the number comparison, and Like and Equals go to the text
 * comparison.
 */
#include "storage/RowCondition.h"

#include "storage/FoldedPattern.h"

#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace {
// The text SQLite gives a number wherever it needs one, as LIKE and a comparison with a text literal see it.
QByteArrayView NumberText(const TRowStore& rows, int row, int column, char (&buffer)[64]) {
    // An integer is written in decimal by to_chars, so 42 becomes "42".
    if (rows.KindAt(row, column) == TRowStore::Kind::Integer) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, rows.Integer(row, column)).ptr;
        return QByteArrayView(buffer, end - buffer);
    }
    // A float goes through SQLite's own printf with 15 significant digits, and the 64-byte buffer
    // holds any such text.
    sqlite3_snprintf(int(sizeof buffer), buffer, "%!.15g", rows.Float(row, column));
    return QByteArrayView(buffer, qsizetype(std::strlen(buffer)));
}
} // namespace

TRowCondition::TRowCondition(Test test, const QString& field, const QString& key)
    : FTest(test), FField(field), FKey(key) {}

TRowCondition TRowCondition::Like(const QString& field, const QString& pattern) {
    // The pattern is folded once, here. Copies of the condition share it through the shared_ptr.
    TRowCondition condition(Test::Like, field, field + QStringLiteral(" LIKE ") + pattern);
    const QByteArray bytes = pattern.toUtf8();
    condition.FPattern = std::make_shared<const TFoldedPattern>(bytes.constData(), bytes.size());
    return condition;
}

TRowCondition TRowCondition::Equals(const QString& field, const QString& text) {
    TRowCondition condition(Test::Equals, field, field + QStringLiteral(" = ") + text);
    condition.FText = text.toUtf8();
    return condition;
}

TRowCondition TRowCondition::AtLeast(const QString& field, double number) {
    // Seventeen significant digits write a double back exactly, so two different numbers never
    // give the same key.
    TRowCondition condition(Test::AtLeast, field, field + QStringLiteral(" >= ") + QString::number(number, 'g', 17));
    condition.FNumber = number;
    return condition;
}

TRowCondition TRowCondition::AtMost(const QString& field, double number) {
    TRowCondition condition(Test::AtMost, field, field + QStringLiteral(" <= ") + QString::number(number, 'g', 17));
    condition.FNumber = number;
    return condition;
}

TRowCondition TRowCondition::IsNull(const QString& field) {
    return TRowCondition(Test::IsNull, field, field + QStringLiteral(" IS NULL"));
}

TRowCondition TRowCondition::AnyOf(std::vector<TRowCondition> conditions) {
    return Group(Test::AnyOf, QStringLiteral(" OR "), std::move(conditions));
}

TRowCondition TRowCondition::AllOf(std::vector<TRowCondition> conditions) {
    return Group(Test::AllOf, QStringLiteral(" AND "), std::move(conditions));
}

TRowCondition TRowCondition::Group(Test test, const QString& joint, std::vector<TRowCondition> conditions) {
    QStringList keys;
    for (const TRowCondition& condition : conditions)
        keys << condition.Key();
    // A group has no field of its own; Bind and Matches only walk its parts.
    TRowCondition group(test, QString(), u'(' + keys.join(joint) + u')');
    group.FParts = std::move(conditions);
    return group;
}

bool TRowCondition::Bind(const std::function<int(const QString&)>& columnOf) {
    if (FTest == Test::AnyOf || FTest == Test::AllOf) {
        // Stops at the first part that has no column. Later parts keep column -1, so the whole
        // condition must then stay with SQLite.
        for (TRowCondition& condition : FParts)
            if (!condition.Bind(columnOf))
                return false;
        return true;
    }
    // columnOf reports a missing field as a negative index.
    FColumn = columnOf(FField);
    return FColumn >= 0;
}

bool TRowCondition::Matches(const TRowStore& rows, int row) const {
    switch (FTest) {
    case Test::IsNull:
        return rows.IsNull(row, FColumn);
    case Test::AnyOf:
        for (const TRowCondition& condition : FParts)
            if (condition.Matches(rows, row))
                return true;
        return false;
    case Test::AllOf:
        for (const TRowCondition& condition : FParts)
            if (!condition.Matches(rows, row))
                return false;
        return true;
    case Test::AtLeast:
    case Test::AtMost:
        return MatchesNumber(rows, row);
    default:
        return MatchesText(rows, row);
    }
}

bool TRowCondition::MatchesText(const TRowStore& rows, int row) const {
    char number[64];
    QByteArrayView text;
    switch (rows.KindAt(row, FColumn)) {
    case TRowStore::Kind::Null:
        return false;
    case TRowStore::Kind::Blob:
        // A blob never equals a text; LIKE reads its bytes as text.
        if (FTest == Test::Equals)
            return false;
        text = rows.Bytes(row, FColumn);
        break;
    case TRowStore::Kind::Text:
        text = rows.Bytes(row, FColumn);
        break;
    default:
        // An integer or float cell is compared as its text. An integer 42 equals '42' and matches
        // LIKE '4%'.
        text = NumberText(rows, row, FColumn, number);
        break;
    }
    if (FTest == Test::Equals)
        return text == QByteArrayView(FText);
    // Only Like reaches this line, and only Like sets FPattern.
    return FPattern->Matches(text.data(), text.size());
}

bool TRowCondition::MatchesNumber(const TRowStore& rows, int row) const {
    switch (rows.KindAt(row, FColumn)) {
    case TRowStore::Kind::Null:
        return false;
    case TRowStore::Kind::Integer:
    case TRowStore::Kind::Float: {
        // Integers compare as doubles too, so 10 and 10.0 both pass AtLeast 10.
        const double value = rows.Float(row, FColumn);
        return FTest == Test::AtLeast ? value >= FNumber : value <= FNumber;
    }
    default:
        // Text and blob cells pass AtLeast and fail AtMost whatever they hold. A text '3' passes
        // >= 10 and fails <= 10.
        return FTest == Test::AtLeast;
    }
}
