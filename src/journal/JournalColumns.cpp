/*
 * Returns the journal grid's six columns: title, author, start date, end date, comment and rating.
 */
#include "journal/JournalColumns.h"

QList<TGridColumn> JournalColumns() {
    TGridColumn start = TGridColumn::MakeDate(QStringLiteral("StartDate"), QStringLiteral("Начато"), 62);
    TGridColumn end = TGridColumn::MakeDate(QStringLiteral("EndDate"), QStringLiteral("Закончено"), 87);
    // Both date columns and the rating get an explicit column kind. The other columns keep
    // whatever Make sets.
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
