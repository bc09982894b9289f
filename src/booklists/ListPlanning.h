#pragma once

#include "formats/booklist/ListBookRec.h"

#include <QList>
#include <QString>

// Turning list books into plans: the books are staged in Lists_move, the authors and books the library lacks are
// added, and the books go on the wish list.
namespace ListPlanning {

// The one statement that stages the books, in their order; books is not empty.
QString StagingSQL(const QList<ListBookRec>& books);
// All of it or nothing, committed.
void PlanBooks(const QList<ListBookRec>& books, const QString& wishList);

} // namespace ListPlanning
