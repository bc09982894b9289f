/*
 * Assembles a list window's SELECT from a base text, conditions joined by AND, and an ORDER BY
 * lower(field) with a direction. Each condition is kept beside an optional TRowCondition. When
 * every condition has one, a reader can drop the conditions from the SQL and test the rows itself.
 * A sort on a plain column name can likewise be left to the reader. ToggleSort sets the field and
 * direction that GetSortField, GetReadSQL and GetMemorySortField read.
 */
#include "storage/SQLGen.h"

#include "storage/SQLText.h"

namespace {

// The sort field and direction are kept to 255 bytes, as the column names of the windows always are.
constexpr int MaxSortBytes = 255;

// Empty becomes ASC, ASC becomes DESC, and anything else, DESC in practice, becomes empty.
QString NextSortDir(const QString& dir) {
    if (dir.isEmpty())
        return QStringLiteral("ASC");
    if (dir == QLatin1String("ASC"))
        return QStringLiteral("DESC");
    return QString();
}

} // namespace

TSQLGen::TSQLGen(QString baseSQL) : FBaseSQL(std::move(baseSQL)) {}

QString TSQLGen::GetSQL() const {
    return GetUnsortedSQL() + OrderPart();
}

QString TSQLGen::GetUnsortedSQL() const {
    return FBaseSQL + QLatin1Char(' ') + ConditionPart() + QLatin1Char(' ');
}

QString TSQLGen::GetReadSQL() const {
    // With no direction, OrderPart is empty, so the unsorted text is the whole statement anyway.
    return SortsOnColumn() || FSortDir.isEmpty() ? GetUnsortedSQL() : GetSQL();
}

QString TSQLGen::GetMemorySortField() const {
    return SortsOnColumn() ? GetSortField() : QString();
}

bool TSQLGen::SortsOnColumn() const {
    // Only an identifier counts as a column: "Title" does, while "CAST(SeriesNo AS REAL)" goes to
    // SQLite.
    if (FSortField.isEmpty() || !(FSortField.at(0).isLetter() || FSortField.at(0) == u'_'))
        return false;
    for (const QChar c : FSortField)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

void TSQLGen::AddCondition(const QString& condition) {
    FConditions.append(condition);
    // An empty test marks the condition as SQLite-only, which turns FiltersInMemory off.
    FTests.emplace_back();
}

void TSQLGen::AddCondition(const QString& condition, const TRowCondition& test) {
    FConditions.append(condition);
    FTests.emplace_back(test);
}

void TSQLGen::SetCondition(const QString& condition) {
    ClearConditions();
    AddCondition(condition);
}

void TSQLGen::SetCondition(const QString& condition, const TRowCondition& test) {
    ClearConditions();
    AddCondition(condition, test);
}

void TSQLGen::ClearConditions() {
    FConditions.clear();
    FTests.clear();
}

bool TSQLGen::FiltersInMemory() const {
    for (const std::optional<TRowCondition>& test : FTests)
        if (!test)
            return false;
    return true;
}

QString TSQLGen::GetMemoryReadSQL() const {
    if (!FiltersInMemory())
        return GetReadSQL();
    // The copy keeps the sort state, so only the conditions are dropped.
    TSQLGen unfiltered(*this);
    unfiltered.ClearConditions();
    return unfiltered.GetReadSQL();
}

std::vector<TRowCondition> TSQLGen::RowTests() const {
    std::vector<TRowCondition> tests;
    if (!FiltersInMemory())
        return tests;
    for (const std::optional<TRowCondition>& test : FTests)
        tests.push_back(*test);
    return tests;
}

void TSQLGen::ToggleSort(const QString& column) {
    // The name is cut to 255 UTF-8 bytes before the comparison, so a long name matches the stored
    // field that was cut the same way.
    const QString field = SQLText::CutUtf8(column, MaxSortBytes);
    QString current = FSortDir;
    if (field != FSortField) {
        FSortField = field;
        // A different column restarts the cycle at ASC.
        current.clear();
    }
    FSortDir = NextSortDir(current);
}

QString TSQLGen::GetSortDir() const {
    return FSortDir;
}

QString TSQLGen::GetSortField() const {
    return FSortDir.isEmpty() ? QString() : FSortField;
}

QString TSQLGen::ConditionPart() const {
    if (FConditions.isEmpty())
        return QString();
    // Every condition is followed by a blank, so with the joining blank two blanks precede ORDER BY.
    QString part = QStringLiteral("WHERE ");
    for (qsizetype i = 0; i < FConditions.size(); ++i) {
        if (i > 0)
            part += QLatin1String("AND ");
        part += FConditions.at(i) + QLatin1Char(' ');
    }
    return part;
}

QString TSQLGen::OrderPart() const {
    if (FSortDir.isEmpty())
        return QString();
    // The field goes in as written, and lower() lets 'b' and 'B' sort together.
    return QStringLiteral("ORDER BY lower(") + FSortField + QStringLiteral(") ") + FSortDir;
}
