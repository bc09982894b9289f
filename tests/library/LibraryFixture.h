#pragma once

#include "storage/DBOperations.h"
#include "storage/DM.h"

// A small library whose names and titles exercise the filters: counts 0, 1 and 2, quotes and apostrophes,
// books without author and without rating, journal entries and plans hanging on the books.
namespace LibraryFixture {

struct Ids {
    int Tolstoy, Pushkin, OBrien, Dartagnan;
    int War, Anna, Irish, Musketeers, Orphan;
};

inline Ids Fill() {
    Ids ids{};
    ids.Tolstoy =
        DBOperations::AddAuthor({QStringLiteral("Толстой"), QStringLiteral("Лев"), QStringLiteral("Николаевич")});
    ids.Pushkin = DBOperations::AddAuthor({QStringLiteral("Пушкин"), QStringLiteral("Александр"), QString()});
    ids.OBrien = DBOperations::AddAuthor({QStringLiteral("O'Brien"), QString(), QString()});
    ids.Dartagnan = DBOperations::AddAuthor({QStringLiteral("Д\"Артаньян"), QString(), QString()});
    ids.War = DBOperations::AddBook({QStringLiteral("Война и мир"), QString(), QStringLiteral("5"), ids.Tolstoy});
    ids.Anna =
        DBOperations::AddBook({QStringLiteral("Анна Каренина"), QStringLiteral("о любви"), QString(), ids.Tolstoy});
    ids.Irish = DBOperations::AddBook({QStringLiteral("It's \"Irish\""), QString(), QStringLiteral("3"), ids.OBrien});
    ids.Musketeers =
        DBOperations::AddBook({QStringLiteral("Мушкетёры"), QString(), QStringLiteral("3"), ids.Dartagnan});
    ids.Orphan = DBOperations::AddBook({QStringLiteral("Сирота"), QString(), QString(), -1});
    DBOperations::AddJournalEntry(ids.War, QStringLiteral("2460310.5"), QStringLiteral("NULL"));
    DBOperations::AddJournalEntry(ids.Anna, QStringLiteral("NULL"), QStringLiteral("NULL"));
    DBOperations::AddPlan(ids.War, QStringLiteral("Перечитать"));
    DBOperations::AddPlan(ids.Irish, QStringLiteral("Купить"));
    TDM::Instance().DB.Commit();
    return ids;
}

// The same, then a script (a trigger that refuses some change, say) committed before the window opens.
inline Ids Fill(const QString& script) {
    const Ids ids = Fill();
    if (!script.isEmpty()) {
        TDM::Instance().DB.ExecuteScript(script);
        TDM::Instance().DB.Commit();
    }
    return ids;
}

} // namespace LibraryFixture
