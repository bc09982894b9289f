/*
 * Builds an in-memory row source of journal-like rows for the writer tests: six columns (four
 * text-kind, two date-kind), then one row per index whose cells follow fixed residue patterns, so
 * NULLs, long texts and odd dates turn up at known rows. Dates are stored as Julian day numbers of
 * midnight through Julian, and the title and comment helpers vary length and content by row.
 */
#include "SampleRows.h"

#include <QDate>

using TKind = TRowSource::TColumnKind;

namespace {

// Twelve words mixing Cyrillic, Latin, accented letters and markup or quote characters; Title
// cycles through them by index.
const QStringList Words = {QStringLiteral("Война"),       QStringLiteral("и"),     QStringLiteral("мир"),
                           QStringLiteral("Ёлка"),        QStringLiteral("Crime"), QStringLiteral("<b>&amp;</b>"),
                           QStringLiteral("\"кавычки\""), QStringLiteral("it's"),  QStringLiteral("Ünïcödé"),
                           QStringLiteral("Пётр"),        QStringLiteral("a&b"),   QStringLiteral("Щ")};

// Lengths vary widely so that the shared strings of an xls file break across records at every kind of place.
QString Title(int row) {
    QString text;
    // The word count runs from 1 to 40: row 0 gives 1 word, row 1 gives 8, and row 17 gives 40
    // since 119 % 40 = 39.
    const int words = 1 + (row * 7) % 40;
    for (int i = 0; i < words; ++i) {
        if (i)
            text += QLatin1Char(' ');
        // Index (row + 5i) mod 12: for row 1 the words are 1, 6, 11, 4, 9 and so on; the row
        // number appended below keeps every title distinct.
        text += Words.at((row + i * 5) % Words.size());
    }
    return text + QLatin1Char(' ') + QString::number(row);
}

QVariant Comment(int row) {
    // Rows 3, 10, 17 and so on get a NULL comment; row 11 alone gets the 5005-character comment.
    if (row % 7 == 3)
        return {};
    if (row == 11)
        return QString(5000, QChar(u'ж')) + QStringLiteral("конец");
    return QStringLiteral("Комментарий %1: 5 < 7 & \"да\"").arg(row);
}

} // namespace

double SampleRows::Julian(const QDate& date) {
    // The integer Julian day number names a day that begins at noon, so subtracting 0.5 gives its
    // midnight: 1970-01-01 is day 2440588 and becomes 2440587.5.
    return double(date.toJulianDay()) - 0.5;
}

std::unique_ptr<TMemoryRowSource> SampleRows::Journal(int rows) {
    auto source = std::make_unique<TMemoryRowSource>(
        QList<TMemoryRowSource::TColumn>{{QStringLiteral("Title"), QStringLiteral("Книга"), 120, TKind::Text},
                                         {QStringLiteral("Name"), QStringLiteral("Автор"), 90, TKind::Text},
                                         {QStringLiteral("StartDate"), QStringLiteral("Начато"), 62, TKind::Date},
                                         {QStringLiteral("EndDate"), QStringLiteral("Закончено"), 87, TKind::Date},
                                         {QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109, TKind::Text},
                                         {QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, TKind::Number}});
    // Room for all rows is reserved up front; each AddRow below passes six values in column order.
    source->Reserve(rows);
    const QDate first(2015, 11, 28);
    for (int row = 0; row < rows; ++row) {
        // Every fifth row (4, 9, ...) has a NULL author, and the names repeat with period 97.
        const QVariant name = row % 5 == 4 ? QVariant() : QVariant(QStringLiteral("Толстой Лев %1").arg(row % 97));
        // Start is NULL on rows 5, 11, 17 and so on while end is always set; both wrap after 3000
        // days, and end lies row % 40 days after start, so it never precedes it.
        const QVariant start = row % 6 == 5 ? QVariant() : QVariant(Julian(first.addDays(row % 3000)));
        // One end date far past the year 9999: the grid shows the stored number.
        const QVariant end = row == 2 ? QVariant(1.0e12) : QVariant(Julian(first.addDays(row % 3000 + row % 40)));
        // Ratings are the texts "1" to "5", not numbers, though the column kind is Number; rows 8,
        // 17, 26 and so on have none.
        const QVariant rating = row % 9 == 8 ? QVariant() : QVariant(QString::number(1 + row % 5));
        source->AddRow({Title(row), name, start, end, Comment(row), rating});
    }
    return source;
}
