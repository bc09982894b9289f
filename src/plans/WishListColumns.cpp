#include "plans/WishListColumns.h"

#include "storage/TomeDate.h"
#include "storage/TomeError.h"

namespace {
// A value no calendar can show is shown as stored rather than breaking the painting of the grid.
QString DateFieldGetText(const QVariant& value) {
    if (value.isNull())
        return QString();
    try {
        return TTomeDate::JulianToText(value.toDouble());
    } catch (const ETomeError&) {
        return value.toString();
    }
}
} // namespace

QList<TGridColumn> WishListColumns() {
    TGridColumn added = TGridColumn::Make(QStringLiteral("AddDate"), QStringLiteral("Добавлено"), 90, Qt::AlignHCenter);
    added.GetText = DateFieldGetText;
    return {TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Книга"), 109),
            TGridColumn::Make(QStringLiteral("Name"), QStringLiteral("Автор"), 53),
            TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109), added};
}
