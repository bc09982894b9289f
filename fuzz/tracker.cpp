// A reading service's export from anywhere: read as a CSV file, mapped to books, readings and plans, staged and
// merged into a scratch database, then rolled back.
#include "FuzzCheck.h"
#include "FuzzDatabase.h"
#include "FuzzSheet.h"

#include "formats/spreadsheet/Workbook.h"
#include "formats/tracker/TrackerError.h"
#include "formats/tracker/TrackerMapping.h"
#include "storage/DM.h"
#include "storage/TrackerStaging.h"

#include <optional>

namespace {

void CheckBook(const TrackerBookRec& book) {
    FUZZ_CHECK(book.Line >= 2);
    FUZZ_CHECK(!book.Title.trimmed().isEmpty());
    FUZZ_CHECK(book.Title.toUtf8().size() <= TrackerMapping::MaxNameBytes);
    FUZZ_CHECK(book.Comment.toUtf8().size() <= TrackerMapping::MaxCommentBytes);
    // Allows up to 100 readings beyond MaxReadCount.
    FUZZ_CHECK(book.Readings.size() <= TrackerMapping::MaxReadCount + 100);
    if (!book.Rating.isEmpty()) {
        bool ok = false;
        // A comma may stand for the decimal point: "4,5" reads as 4.5 and passes, while "0" or
        // "5,5" fails.
        const double stars = QString(book.Rating).replace(u',', u'.').toDouble(&ok);
        FUZZ_CHECK(ok && stars > 0 && stars <= 5);
    }
    for (const TrackerReadingRec& reading : book.Readings)
        FUZZ_CHECK(!reading.Start.isValid() || !reading.End.isValid() || reading.Start <= reading.End);
}

// Runs inside a transaction that is always rolled back, so the shared database is unchanged for
// the next input.
void StageAndMerge(const TrackerMapping::TResult& result) {
    TConnection& db = TFuzzDatabase::Get().DB;
    db.StartTransaction();
    TTrackerStaging staging(db);
    staging.Stage(result.Books);
    const TTrackerStaging::TCounts counts = staging.Counts();
    FUZZ_CHECK(counts.Rows == result.Books.size());
    const TTrackerStaging::TCounts added = staging.Merge();
    // Everything counted at staging must be added by the merge, book for book, reading for reading
    // and plan for plan.
    FUZZ_CHECK(added.Books == counts.Books && added.Readings == counts.Readings && added.Plans == counts.Plans);
    // The same rows again add nothing.
    staging.Stage(result.Books);
    const TTrackerStaging::TCounts again = staging.Counts();
    FUZZ_CHECK(again.Books == 0 && again.Readings == 0 && again.Plans == 0);
    db.Rollback();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<TWorkbook> book;
    if (!TFuzzSheet::Open(data, size, QStringLiteral("export.csv"), book))
        return 0;
    TrackerMapping::TResult result;
    try {
        result = TrackerMapping::Map(*book);
    } catch (const ETrackerError& e) {
        // A refused export must name its file, as a refused workbook must in Open.
        FUZZ_CHECK(e.message().contains(QStringLiteral("export.csv")));
        return 0;
    }
    // Every row after the first is either mapped or skipped: a LastRow of 10 (11 rows) needs 10 in
    // all, and a LastRow of -1 or 0 needs none.
    FUZZ_CHECK(result.Books.size() + result.Skipped.size() == qMax(0, book->LastRow()));
    for (const TrackerBookRec& mapped : result.Books)
        CheckBook(mapped);
    StageAndMerge(result);
    return 0;
}
