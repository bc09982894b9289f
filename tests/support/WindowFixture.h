#pragma once

#include "ScriptedDialogs.h"
#include "TempDataFolder.h"
#include "TempDatabase.h"

#include <QWidget>
#include <memory>

// What every window test starts from: a temporary program folder as the working folder, settings at their
// defaults, a database and the dialog double. Finish() (from cleanup, after the windows are gone) fails the
// test when a scripted answer was left unused or a dialog found no answer.
class TWindowFixture {
public:
    enum class Database {
        Schema,     // a fresh database with the schema, as after a first start
        WorkTables, // the same with the temporary work tables
        ModuleOnly, // a data module without a database: the window under test opens one itself
    };

    explicit TWindowFixture(Database database = Database::Schema);
    ~TWindowFixture();

    TTempDatabase& Db() { return *FDb; }
    TDM& DM() { return FDb ? FDb->DM() : *FDM; }
    TScriptedDialogs& Dialogs() { return *FDialogs; }
    TTempDataFolder& Folder() { return *FFolder; }

    // Shows the window and makes it the active one, as a user meets it; false when it never became active.
    static bool Show(QWidget& window);
    void Finish();

private:
    std::unique_ptr<TTempDataFolder> FFolder;
    std::unique_ptr<TTempDatabase> FDb;
    std::unique_ptr<TDM> FDM;
    std::unique_ptr<TScriptedDialogs> FDialogs;
};
