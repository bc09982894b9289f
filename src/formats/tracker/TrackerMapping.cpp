/*
 * Recognises a reading service's export by the header row of its workbook and turns every later
 * row into a book with its author, rating, comment, readings, plans and details. TColumns finds
 * columns by header name, TRow carries the book and the first reason found against it, and the
 * functions for each service fill the row before CheckBounds checks it. A row with any reason is
 * kept only as a skip with its line, title and that reason; the rest become books.
 */
#include "formats/tracker/TrackerMapping.h"

#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/Workbook.h"
#include "formats/tracker/TrackerError.h"
#include "formats/tracker/TrackerValues.h"
#include "storage/Isbn.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace TrackerMapping {

namespace {

// These lists both decide the kind and name the expected columns in the message Unknown throws.
const QStringList GoodreadsNeeds{QStringLiteral("Title"), QStringLiteral("Author"), QStringLiteral("Exclusive Shelf")};
const QStringList StoryGraphNeeds{QStringLiteral("Title"), QStringLiteral("Authors"), QStringLiteral("Read Status")};

// Header names to columns, compared without case and surrounding blanks.
class TColumns {
public:
    TColumns(const TWorkbook& book) : FBook(book) {
        // Columns 0 to 200 are always read, gaps included; past them the scan stops at the first
        // empty header.
        for (int column = 0;; ++column) {
            const QString name = book.CellText(0, column).trimmed();
            if (name.isEmpty() && column > 200)
                break;
            // Keys are trimmed and lowercased, and a repeated header keeps its first column.
            if (!name.isEmpty() && !FIndex.contains(name.toLower()))
                FIndex.insert(name.toLower(), column);
        }
    }
    bool HasAll(const QStringList& names) const {
        for (const QString& name : names)
            if (!FIndex.contains(name.toLower()))
                return false;
        return true;
    }
    QString Text(int row, const char* name) const {
        const int column = FIndex.value(QString::fromLatin1(name).toLower(), -1);
        // An absent column reads as empty text, so optional columns need no checks of their own;
        // the text is not trimmed.
        return column < 0 ? QString() : FBook.CellText(row, column);
    }
    // The header of the row's leftmost cell whose text was too long to be kept (its Text reads empty), or empty.
    QString Overlong(int row) const {
        int leftmost = -1;
        QString header;
        // The hash has no order, so the smallest column is tracked by hand; the header comes back
        // trimmed but in its written case.
        for (auto at = FIndex.cbegin(); at != FIndex.cend(); ++at)
            if ((leftmost < 0 || at.value() < leftmost) &&
                FBook.CellBytes(row, at.value()) > SheetLimits::MaxCellBytes) {
                leftmost = at.value();
                header = FBook.CellText(0, leftmost).trimmed();
            }
        return header;
    }

private:
    const TWorkbook& FBook;
    QHash<QString, int> FIndex;
};

// The reason a row is skipped; empty while it is whole.
struct TRow {
    TrackerBookRec Book;
    QString Reason;

    void Fail(const QString& reason) {
        // Only the first reason is kept, so the order of the checks decides which one a skipped
        // row shows.
        if (Reason.isEmpty())
            Reason = reason;
    }
    QDate Date(const TColumns& columns, int row, const char* name) {
        const QString text = columns.Text(row, name);
        const std::optional<QDate> date = TrackerValues::Date(text);
        if (!date) {
            Fail(QStringLiteral("«%1» в столбце «%2» — не дата").arg(text.left(40), QString::fromLatin1(name)));
            // The row goes on being mapped with an invalid date; the reason already skips it.
            return QDate();
        }
        return *date;
    }
};

int ReadCount(TRow& row, const TColumns& columns, int line) {
    const QString text = columns.Text(line, "Read Count").trimmed();
    // An empty count is 0; "3" gives 3, while "-1", "x" or anything above MaxReadCount fails the
    // row and gives 0.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int count = text.toInt(&ok);
    if (!ok || count < 0 || count > MaxReadCount) {
        row.Fail(QStringLiteral("число прочтений «%1» не от 0 до %2").arg(text.left(40)).arg(MaxReadCount));
        return 0;
    }
    return count;
}

void AddUndatedUpTo(TrackerBookRec& book, int count) {
    // Pads with undated readings until there are count of them; a count at or below the readings
    // already there adds nothing.
    while (book.Readings.size() < count)
        book.Readings << TrackerReadingRec{};
}

void MapGoodreads(TRow& row, const TColumns& columns, int line) {
    TrackerBookRec& book = row.Book;
    const QString lastFirst = columns.Text(line, "Author l-f");
    // The "Author l-f" column, surname first, is preferred; without it the "Author" column is read
    // with the surname last.
    const TrackerValues::TName name = lastFirst.trimmed().isEmpty()
                                          ? TrackerValues::SurnameLast(columns.Text(line, "Author"))
                                          : TrackerValues::SurnameFirst(lastFirst);
    book.LName = name.LName;
    book.FName = name.FName;
    const QString ratingText = columns.Text(line, "My Rating");
    if (const std::optional<QString> rating = TrackerValues::WholeRating(ratingText))
        book.Rating = *rating;
    else
        row.Fail(QStringLiteral("оценка «%1» не от 0 до 5").arg(ratingText.left(40)));
    // Goodreads keeps the review's line breaks as HTML.
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    const QString review = columns.Text(line, "My Review").replace(lineBreak, QStringLiteral("\n"));
    // An empty review, after its line breaks are turned to newlines, falls back to the private
    // notes.
    book.Comment = review.trimmed().isEmpty() ? columns.Text(line, "Private Notes") : review;
    const QString shelf = columns.Text(line, "Exclusive Shelf").trimmed();
    // Both dates and the read count are parsed whatever the shelf, so a bad date skips the row
    // even where the shelf does not use it.
    const QDate added = row.Date(columns, line, "Date Added");
    const QDate read = row.Date(columns, line, "Date Read");
    const int count = ReadCount(row, columns, line);
    if (shelf.compare(QLatin1String("read"), Qt::CaseInsensitive) == 0) {
        // A read book gets one reading ending on Date Read, then undated ones up to the read
        // count: a count of 3 gives that one and two more, a count of 0 leaves just the one.
        book.Readings << TrackerReadingRec{QDate(), read};
        AddUndatedUpTo(book, count);
    } else if (shelf.compare(QLatin1String("currently-reading"), Qt::CaseInsensitive) == 0) {
        book.Readings << TrackerReadingRec{added, QDate()};
    } else if (!shelf.isEmpty()) {
        // Any other shelf name becomes a plan dated when the book was added; an empty shelf adds
        // nothing.
        book.Plans << TrackerPlanRec{shelf, added};
    }
}

// A whole number within what a book can have; anything else is no value rather than a skipped row, since the
// details are only a bonus beside the reading history.
std::optional<int> Whole(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Zero is refused even where the range holds it, so a year 0 gives no value while "-500" is
    // kept.
    if (!ok || value < low || value > high || value == 0)
        return std::nullopt;
    return value;
}

// As short as the seed schema's texts, so that a service's long field never refuses the book.
QString Short(const QString& text) {
    const QString trimmed = text.trimmed();
    // A text over 255 UTF-8 bytes is dropped whole, not cut short.
    return trimmed.toUtf8().size() <= 255 ? trimmed : QString();
}

// The ISBN is kept only when its check digit holds: StoryGraph puts its own identifiers in the same column.
void MapDetails(TRow& row, const TColumns& columns, int line, TKind kind) {
    BookDetailsRec& details = row.Book.Details;
    if (kind == TKind::Goodreads) {
        details.Isbn = TIsbn::Parse(columns.Text(line, "ISBN13")).Isbn13();
        // The 13-digit column is tried first, and the older ISBN column only when it yields
        // nothing.
        if (details.Isbn.isEmpty())
            details.Isbn = TIsbn::Parse(columns.Text(line, "ISBN")).Isbn13();
        details.Pages = Whole(columns.Text(line, "Number of Pages"), 1, 100000);
        details.Year = Whole(columns.Text(line, "Year Published"), -3000, 9999);
        details.Publisher = Short(columns.Text(line, "Publisher"));
        details.Format = Short(columns.Text(line, "Binding"));
    } else {
        // StoryGraph gives only the identifier and the format; the other details stay as they
        // were.
        details.Isbn = TIsbn::Parse(columns.Text(line, "ISBN/UID")).Isbn13();
        details.Format = Short(columns.Text(line, "Format"));
    }
}

void MapStoryGraph(TRow& row, const TColumns& columns, int line) {
    TrackerBookRec& book = row.Book;
    // Only the first listed author is kept, read with the surname last.
    const TrackerValues::TName name =
        TrackerValues::SurnameLast(TrackerValues::FirstAuthor(columns.Text(line, "Authors")));
    book.LName = name.LName;
    book.FName = name.FName;
    const QString ratingText = columns.Text(line, "Star Rating");
    if (const std::optional<QString> rating = TrackerValues::StarRating(ratingText))
        book.Rating = *rating;
    else
        row.Fail(QStringLiteral("оценка «%1» не от 0 до 5").arg(ratingText.left(40)));
    book.Comment = columns.Text(line, "Review");
    const QString status = columns.Text(line, "Read Status").trimmed();
    const QDate added = row.Date(columns, line, "Date Added");
    const QDate last = row.Date(columns, line, "Last Date Read");
    const QString rangesText = columns.Text(line, "Dates Read");
    const std::optional<QList<TrackerReadingRec>> ranges = TrackerValues::Ranges(rangesText);
    // Unparsable read dates skip the row; the statuses below then fall back to the single dates.
    if (!ranges)
        row.Fail(QStringLiteral("«%1» в столбце «Dates Read» — не даты прочтения").arg(rangesText.left(40)));
    const int count = ReadCount(row, columns, line);
    if (status.compare(QLatin1String("read"), Qt::CaseInsensitive) == 0) {
        // Read ranges win over Last Date Read when there are any; the count then pads as for
        // Goodreads.
        if (ranges && !ranges->isEmpty())
            book.Readings << *ranges;
        else
            book.Readings << TrackerReadingRec{QDate(), last};
        AddUndatedUpTo(book, count);
    } else if (status.compare(QLatin1String("currently-reading"), Qt::CaseInsensitive) == 0) {
        if (ranges && !ranges->isEmpty())
            book.Readings << *ranges;
        else
            book.Readings << TrackerReadingRec{added, QDate()};
    } else if (!status.isEmpty()) {
        book.Plans << TrackerPlanRec{status, added};
    }
}

void CheckBounds(TRow& row) {
    const TrackerBookRec& book = row.Book;
    if (book.Title.trimmed().isEmpty())
        row.Fail(QStringLiteral("нет названия"));
    // The limits count UTF-8 bytes, not characters.
    if (book.Title.toUtf8().size() > MaxNameBytes)
        row.Fail(QStringLiteral("название длиннее %1 КБ").arg(MaxNameBytes / 1024));
    if (book.LName.toUtf8().size() > MaxNameBytes || book.FName.toUtf8().size() > MaxNameBytes)
        row.Fail(QStringLiteral("имя автора длиннее %1 КБ").arg(MaxNameBytes / 1024));
    if (book.Comment.toUtf8().size() > MaxCommentBytes)
        row.Fail(QStringLiteral("отзыв длиннее %1 МБ").arg(MaxCommentBytes / 1024 / 1024));
    // A reading is checked only when both its ends are known.
    for (const TrackerReadingRec& reading : book.Readings)
        if (reading.Start.isValid() && reading.End.isValid() && reading.Start > reading.End)
            row.Fail(QStringLiteral("прочтение начато %1, позже, чем закончено %2")
                         .arg(reading.Start.toString(QStringLiteral("dd.MM.yyyy")),
                              reading.End.toString(QStringLiteral("dd.MM.yyyy"))));
}

[[noreturn]] void Unknown(const QString& path) {
    // The message names the file alone first and then its full path in native separators.
    throw ETrackerError(
        QStringLiteral("Файл «%1» не похож на выгрузку Goodreads или StoryGraph: в его первой строке нет нужных "
                       "столбцов. Ожидались столбцы %2 (Goodreads) или %3 (StoryGraph).\n%4")
            .arg(QFileInfo(path).fileName(), GoodreadsNeeds.join(QStringLiteral(", ")),
                 StoryGraphNeeds.join(QStringLiteral(", ")), QDir::toNativeSeparators(path)));
}

} // namespace

QString KindName(TKind kind) {
    return kind == TKind::Goodreads ? QStringLiteral("Goodreads") : QStringLiteral("StoryGraph");
}

TResult Map(const TWorkbook& book) {
    const TColumns columns(book);
    TResult result;
    // Goodreads is tried first, so a header with both sets of columns maps as Goodreads.
    if (columns.HasAll(GoodreadsNeeds))
        result.Kind = TKind::Goodreads;
    else if (columns.HasAll(StoryGraphNeeds))
        result.Kind = TKind::StoryGraph;
    else
        Unknown(book.Path());
    // Row 0 is the header; each book keeps LineOf its row rather than the row index.
    for (int line = 1; line <= book.LastRow(); ++line) {
        TRow row;
        row.Book.Line = book.LineOf(line);
        row.Book.Title = columns.Text(line, "Title").trimmed();
        // Checked before the mapping, so that an overlong cell's reason wins over any the mapping
        // finds.
        if (const QString header = columns.Overlong(line); !header.isEmpty())
            row.Fail(QStringLiteral("значение в столбце «%1» длиннее %2 МБ")
                         .arg(header)
                         .arg(SheetLimits::MaxCellBytes >> 20));
        if (result.Kind == TKind::Goodreads)
            MapGoodreads(row, columns, line);
        else
            MapStoryGraph(row, columns, line);
        MapDetails(row, columns, line, result.Kind);
        CheckBounds(row);
        // A skipped row keeps at most 80 characters of its title.
        if (row.Reason.isEmpty())
            result.Books << row.Book;
        else
            result.Skipped << TrackerSkipRec{row.Book.Line, row.Book.Title.left(80), row.Reason};
    }
    return result;
}

} // namespace TrackerMapping
