#include "library/LibraryColumns.h"

QList<TGridColumn> LibraryColumns() {
    TGridColumn rating = TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, Qt::AlignHCenter);
    rating.Kind = TRowSource::TColumnKind::Number;
    return {TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Заголовок"), 84),
            TGridColumn::Make(QStringLiteral("Name"), QStringLiteral("Автор"), 53), rating,
            TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109)};
}
