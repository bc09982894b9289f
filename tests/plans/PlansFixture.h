#pragma once

#include "storage/DBOperations.h"
#include "storage/DM.h"

// Books on four lists: a book on two lists, the two spellings of the fallback list, quotes in titles and names,
// a book without author. Committed before a window opens.
namespace PlansFixture {

struct Ids {
    int Tolstoy, OBrien;
    int War, Anna, Irish, Orphan;
    int BuyWar, BuyIrish, RereadWar, RereadOrphan, LowerAnna, UpperOrphan;
};

inline const QString Buy = QStringLiteral("Купить");
inline const QString Reread = QStringLiteral("Перечитать");

inline Ids Fill() {
    Ids ids{};
    ids.Tolstoy =
        DBOperations::AddAuthor({QStringLiteral("Толстой"), QStringLiteral("Лев"), QStringLiteral("Николаевич")});
    ids.OBrien = DBOperations::AddAuthor({QStringLiteral("O'Brien"), QStringLiteral("Flann"), QString()});
    ids.War = DBOperations::AddBook(
        {QStringLiteral("Война и мир"), QStringLiteral("эпопея"), QStringLiteral("5"), ids.Tolstoy});
    ids.Anna = DBOperations::AddBook({QStringLiteral("Анна Каренина"), QString(), QString(), ids.Tolstoy});
    ids.Irish = DBOperations::AddBook({QStringLiteral("It's \"Irish\""), QString(), QStringLiteral("3"), ids.OBrien});
    ids.Orphan = DBOperations::AddBook({QStringLiteral("Сирота"), QStringLiteral("без автора"), QString(), -1});
    ids.BuyWar = DBOperations::AddPlan(ids.War, Buy);
    ids.BuyIrish = DBOperations::AddPlan(ids.Irish, Buy);
    ids.RereadWar = DBOperations::AddPlan(ids.War, Reread);
    ids.RereadOrphan = DBOperations::AddPlan(ids.Orphan, Reread);
    ids.LowerAnna = DBOperations::AddPlan(ids.Anna, QStringLiteral("default"));
    ids.UpperOrphan = DBOperations::AddPlan(ids.Orphan, QStringLiteral("Default"));
    // A known day for the date column: 1 January 2024.
    TDM::Instance().DB.ExecuteDirect(
        QStringLiteral("UPDATE WishList SET AddDate = 2460310.5 WHERE ROWID = %1").arg(ids.BuyWar));
    TDM::Instance().DB.Commit();
    return ids;
}

} // namespace PlansFixture
