/*
 * Writes a fixed header line, then one CSV line per record with every cell passed through Quoted
 * and a comma as separator. Commit comes only after the last line.
 */
#include "formats/export/GoodreadsWriter.h"

#include "formats/export/CsvField.h"
#include "formats/export/ExportFile.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

constexpr QChar Separator = u',';

QString DateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString GivenNames(const GoodreadsRowRec& row) {
    // Blank or whitespace-only parts are dropped before the join, so a first name F with a blank
    // patronymic gives just F, with no trailing space.
    return QStringList{row.FName, row.PName}.filter(QRegularExpression(QStringLiteral("\\S"))).join(u' ');
}

} // namespace

// Goodreads takes whole stars; the library's quarter stars from StoryGraph are rounded.
QString TGoodreadsWriter::Rating(const QString& rating) {
    bool ok = false;
    const double stars = QString(rating).replace(u',', u'.').toDouble(&ok);
    // Unparsable text or a value outside 1 to 5 gives 0, and the negated range check also rejects
    // NaN. Example: "3,75" reads as 3.75 and rounds to 4; 2.5 rounds away from zero to 3.
    if (!ok || !(stars >= 1 && stars <= 5))
        return QStringLiteral("0");
    return QString::number(int(std::lround(stars)));
}

void TGoodreadsWriter::Write() {
    TExportFile file(FPath);
    file.Write(QByteArrayLiteral("Title,Author,Author l-f,ISBN,My Rating,Date Read,Date Added,Shelves,Bookshelves,"
                                 "Exclusive Shelf,My Review\r\n"));
    for (const GoodreadsRowRec& row : FRows) {
        const QString given = GivenNames(row);
        // With no given names, both author columns hold the last name alone; otherwise they hold
        // "Given Last" and "Last, Given".
        const QString author = given.isEmpty() ? row.LName : given + QLatin1Char(' ') + row.LName;
        const QString lastFirst = given.isEmpty() ? row.LName : row.LName + QStringLiteral(", ") + given;
        const QStringList cells{row.Title,
                                author,
                                lastFirst,
                                row.Isbn,
                                Rating(row.Rating),
                                DateText(row.DateRead),
                                DateText(row.DateAdded),
                                row.Shelf,
                                row.Shelf,
                                row.Shelf,
                                row.Review};
        QStringList quoted;
        for (const QString& cell : cells)
            quoted << CsvField::Quoted(cell, Separator);
        file.Write((quoted.join(Separator) + QStringLiteral("\r\n")).toUtf8());
    }
    file.Commit();
}
