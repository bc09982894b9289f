#include "JournalColumns.h"

#include "TomeDate.h"
#include "TomeError.h"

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

TGridColumn Make(const char* field, const QString& title, int width, Qt::Alignment cells, Qt::Alignment titleAlign) {
    TGridColumn column;
    column.FieldName = QString::fromLatin1(field);
    column.Title = title;
    column.Width = width;
    column.Alignment = cells;
    column.TitleAlignment = titleAlign;
    return column;
}
} // namespace

QList<TGridColumn> JournalColumns() {
    TGridColumn start = Make("StartDate", QStringLiteral("Начато"), 62, Qt::AlignHCenter, Qt::AlignHCenter);
    TGridColumn end = Make("EndDate", QStringLiteral("Закончено"), 87, Qt::AlignHCenter, Qt::AlignHCenter);
    start.GetText = DateFieldGetText;
    end.GetText = DateFieldGetText;
    return {Make("Title", QStringLiteral("Книга"), 53, Qt::AlignLeft, Qt::AlignLeft),
            Make("Name", QStringLiteral("Автор"), 53, Qt::AlignLeft, Qt::AlignLeft),
            start,
            end,
            Make("Comment", QStringLiteral("Комментарий"), 109, Qt::AlignLeft, Qt::AlignLeft),
            Make("Rating", QStringLiteral("Рейтинг"), 65, Qt::AlignHCenter, Qt::AlignHCenter)};
}
