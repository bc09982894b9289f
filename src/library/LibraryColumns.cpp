/*
 * Lists the library grid's columns: title, author, rating and comment shown, and the remaining
 * details hidden until chosen. Number details are right-aligned and sort by zero-padded text keys
 * built in SQL, so that text order matches numeric order.
 */
#include "library/LibraryColumns.h"

#include <QLocale>

namespace {

// Numbers sort by value, not as text ("10" after "9"); the builder wraps the key in lower(), which keeps it.
QString PaddedNumber(const QString& field, const QString& format) {
    // For %09d, pages 9 and 10 become "000000009" and "000000010", which sort as 9 before 10; NULL
    // stays NULL.
    return QStringLiteral("iif(%1 IS NULL,NULL,printf('%2',%1))").arg(field, format);
}

// Every detail column starts hidden.
TGridColumn Detail(const QString& field, const QString& title, int width) {
    TGridColumn column = TGridColumn::Make(field, title, width);
    column.Visible = false;
    column.ReportWhenShown = true;
    return column;
}

// Each number detail gets its own sort key in place of the plain field.
TGridColumn NumberDetail(const QString& field, const QString& title, int width, const QString& sortKey) {
    TGridColumn column = Detail(field, title, width);
    column.Alignment = column.TitleAlignment = Qt::AlignRight;
    column.Kind = TRowSource::TColumnKind::Number;
    column.SortField = sortKey;
    return column;
}

} // namespace

QList<TGridColumn> LibraryColumns() {
    // Rating is centred and marked as a number but keeps its own field as the sort key.
    TGridColumn rating = TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, Qt::AlignHCenter);
    rating.Kind = TRowSource::TColumnKind::Number;
    TGridColumn series = Detail(QStringLiteral("Series"), QStringLiteral("Серия"), 120);
    // A series reads in the order of its books: "2,5" between the second and the third.
    series.SortField = QStringLiteral("Series||char(1)||printf('%015.4f',SeriesNo)");
    TGridColumn number = NumberDetail(QStringLiteral("SeriesNo"), QStringLiteral("Номер"), 50,
                                      PaddedNumber(QStringLiteral("SeriesNo"), QStringLiteral("%015.4f")));
    number.GetText = [](const QVariant& value) {
        // Shows up to ten significant digits in Russian notation: 2.5 reads "2,5", 3.0 reads "3".
        return value.isNull() ? QString() : QLocale(QLocale::Russian).toString(value.toDouble(), 'g', 10);
    };
    // Years before the common era too: shifted so that every key is positive.
    const QString yearKey = QStringLiteral("iif(Year IS NULL,NULL,printf('%06d',Year+10000))");
    return {TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Заголовок"), 84),
            TGridColumn::Make(QStringLiteral("Name"), QStringLiteral("Автор"), 53),
            rating,
            TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109),
            Detail(QStringLiteral("ISBN"), QStringLiteral("ISBN"), 110),
            series,
            number,
            NumberDetail(QStringLiteral("Pages"), QStringLiteral("Страниц"), 60,
                         PaddedNumber(QStringLiteral("Pages"), QStringLiteral("%09d"))),
            NumberDetail(QStringLiteral("Year"), QStringLiteral("Год"), 50, yearKey),
            Detail(QStringLiteral("Publisher"), QStringLiteral("Издательство"), 110),
            Detail(QStringLiteral("Format"), QStringLiteral("Формат"), 90),
            Detail(QStringLiteral("Shelf"), QStringLiteral("Полка"), 70)};
}
