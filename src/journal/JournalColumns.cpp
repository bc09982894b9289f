#include "journal/JournalColumns.h"

#include "storage/TomeDate.h"
#include "storage/TomeError.h"

namespace {
// A stored date in the configured style; a NULL date shows nothing, and a value no calendar can show is
// shown as stored rather than breaking the painting of the grid.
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

QList<TGridColumn> JournalColumns() {
    TGridColumn start = TGridColumn::Make(QStringLiteral("StartDate"), QStringLiteral("Начато"), 62, Qt::AlignHCenter);
    TGridColumn end = TGridColumn::Make(QStringLiteral("EndDate"), QStringLiteral("Закончено"), 87, Qt::AlignHCenter);
    start.GetText = DateFieldGetText;
    end.GetText = DateFieldGetText;
    start.Kind = end.Kind = TRowSource::TColumnKind::Date;
    TGridColumn rating = TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, Qt::AlignHCenter);
    rating.Kind = TRowSource::TColumnKind::Number;
    return {TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Книга"), 53),
            TGridColumn::Make(QStringLiteral("Name"), QStringLiteral("Автор"), 53),
            start,
            end,
            TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109),
            rating};
}
