/*
 * Builds the lists grid's columns. The two match columns get a text function that turns a ROWID
 * into a mark.
 */
#include "booklists/ListsColumns.h"

namespace {
// Any non-null ROWID gives the same mark, whatever its value; a null one leaves the cell empty.
QString YesWhenMatched(const QVariant& value) {
    return value.isNull() ? QString() : QStringLiteral("Да");
}

TGridColumn Matched(const QString& field, const QString& title, int width) {
    TGridColumn column = TGridColumn::Make(field, title, width, Qt::AlignHCenter);
    column.GetText = YesWhenMatched;
    return column;
}
} // namespace

QList<TGridColumn> ListsColumns() {
    // The # column counts rows instead of reading a field.
    TGridColumn number = TGridColumn::Make(QStringLiteral("N"), QStringLiteral("#"), 24, Qt::AlignHCenter);
    number.RowNumber = true;
    return {number, TGridColumn::Make(QStringLiteral("bTitle"), QStringLiteral("Книга"), 53),
            TGridColumn::Make(QStringLiteral("Name"), QStringLiteral("Автор"), 53),
            Matched(QStringLiteral("RROWID"), QStringLiteral("Прочитано"), 87),
            Matched(QStringLiteral("WROWID"), QStringLiteral("В планах"), 73)};
}
