/*
 * Plans list books in several steps. The books are staged in Lists_move with one multi-row insert.
 * The database moves then add the authors and books the library lacks and put the books on the
 * chosen wish list. All of this happens inside one savepoint, followed by a commit.
 */
#include "booklists/ListPlanning.h"

#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/SQLText.h"
#include "storage/Savepoint.h"

#include <QStringList>

namespace ListPlanning {

QString StagingSQL(const QList<ListBookRec>& books) {
    QStringList rows;
    for (const ListBookRec& book : books)
        rows.append(QStringLiteral("(%1,%2,%3,%4)")
                        .arg(SQLText::TextLiteral(book.Title), SQLText::QuoteText(book.LName),
                             SQLText::QuoteText(book.FName), SQLText::QuoteText(book.PName)));
    // Rows that break a constraint of Lists_move are skipped rather than failing the whole
    // statement.
    return QStringLiteral("INSERT OR IGNORE INTO Lists_move (Title, LName, FName, PName) VALUES ") +
           rows.join(QLatin1Char(','));
}

void PlanBooks(const QList<ListBookRec>& books, const QString& wishList) {
    TConnection& db = TDM::Instance().DB;
    TSavepoint savepoint(db);
    // Emptying the staging table first keeps rows from an earlier planning out of this one.
    db.ExecuteDirect(QStringLiteral("DELETE FROM Lists_move"));
    db.ExecuteDirect(StagingSQL(books));
    DBOperations::MoveNewAuthors();
    DBOperations::MoveNewBooks();
    DBOperations::MoveToWishList(wishList);
    savepoint.Release();
    // Books already planned insert no plan and leave the added authors and books to be committed here.
    if (db.InTransaction())
        db.Commit();
}

} // namespace ListPlanning
