#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The column mask of a spreadsheet import, such as "%TITLE% %LNAME%": the k-th column it yields stands for the
// k-th column of the sheet. Tokens are found by "%\w+%" from left to right and compared without case; a token
// that is not in the table, or that repeats a column already taken, takes no sheet column.
class TImportMask {
public:
    enum class TField { Title, LName, FName, PName, Rating, Comment };

    explicit TImportMask(const QString& mask);

    // The fields by sheet column, and their column names ("Книга", "Фамилия", ...).
    const QList<TField>& Columns() const { return FColumns; }
    QStringList ColumnNames() const;
    // The sheet column of a field, -1 when the mask has none.
    int ColumnOf(TField field) const { return int(FColumns.indexOf(field)); }

    static QString ColumnName(TField field);

    // The check before a spreadsheet import, on the path and the mask as typed: the message to show, or an empty
    // text when the import may start.
    static QString CheckSheetFields(const QString& path, const QString& mask);

private:
    QList<TField> FColumns;
};
