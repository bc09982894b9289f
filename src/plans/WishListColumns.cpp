/*
 * Builds the plans grid's four columns, the title, author and comment first and the added date,
 * made as a date column, last.
 */
#include "plans/WishListColumns.h"

QList<TGridColumn> WishListColumns() {
    const TGridColumn added = TGridColumn::MakeDate(QStringLiteral("AddDate"), QStringLiteral("Добавлено"), 90);
    return {TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Книга"), 109),
            TGridColumn::Make(QStringLiteral("Name"), QStringLiteral("Автор"), 53),
            TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109), added};
}
