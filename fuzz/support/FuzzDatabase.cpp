/*
 * Makes the database shared by the fuzz targets on first call: names a file in the scratch folder,
 * opens it, then creates the work tables.
 */
#include "FuzzDatabase.h"

#include "FuzzFile.h"

#include "storage/DBOperations.h"
#include "storage/DM.h"

TDM& TFuzzDatabase::Get() {
    static TDM* dm = [] {
        auto* made = new TDM;
        made->DB.SetDatabaseName(TFuzzFile::Folder() + QStringLiteral("/DB.sqlite"));
        DBOperations::OpenDatabase();
        DBOperations::CreateWorkTables();
        return made;
    }();
    return *dm;
}
