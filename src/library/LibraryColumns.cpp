#include "library/LibraryColumns.h"

QList<TGridColumn> LibraryColumns() {
    return {TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Заголовок"), 84),
            TGridColumn::Make(QStringLiteral("Name"), QStringLiteral("Автор"), 53),
            TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, Qt::AlignHCenter),
            TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109)};
}
