// Another person's database file, damaged or made by hand, merged into the open database as the import window
// does it. Refusing the file is fine; crashing, running anything stored in it, or leaving part of a failed
// import behind is not.
#include "FuzzCheck.h"
#include "FuzzDatabase.h"
#include "FuzzFile.h"

#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/DatabaseImport.h"
#include "storage/ImportError.h"

namespace {

const char* const Tables[] = {"Authors", "Books", "ReadList", "WishList"};

int Count(const char* table) {
    TDataSet query(TFuzzDatabase::Get().DB);
    query.SetSQL(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table));
    query.Open();
    const int count = query.Value(0, 0).toInt();
    query.Close();
    return count;
}

void Empty() {
    TConnection& db = TFuzzDatabase::Get().DB;
    for (const char* table : Tables)
        db.ExecuteDirect(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    db.Commit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzDatabase::Get();
    const QString path = TFuzzFile::Write(data, size, QStringLiteral("source.sqlite"));
    TDatabaseImport import(path);
    try {
        const TDatabaseImportResult result = import.Run();
        // Into an empty database every author, book, plan and entry that arrives is an added one.
        FUZZ_CHECK(Count("Authors") == result.AuthorsAdded);
        FUZZ_CHECK(Count("Books") == result.BooksAdded);
        FUZZ_CHECK(Count("WishList") == result.PlansAdded);
        FUZZ_CHECK(Count("ReadList") == result.JournalAdded);
    } catch (const EImportError& e) {
        FUZZ_CHECK(e.message().contains(QStringLiteral("source.sqlite")));
        // A failed import leaves nothing behind.
        for (const char* table : Tables)
            FUZZ_CHECK(Count(table) == 0);
    }
    Empty();
    return 0;
}
