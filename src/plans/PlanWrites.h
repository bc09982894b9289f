#pragma once

#include <QList>
#include <QString>

// The plans window's writes. Each is one atomic step inside a savepoint and ends with a commit, so nothing of
// it waits in the transaction for a later, unrelated commit. A book can stand on a list only once: when the
// database refuses a row for that reason, nothing of the step stays, the user is told which book the list
// already holds, and the result is false. Other failures roll back the same way and go on to the handler.
namespace PlanWrites {

struct Plan {
    int Id;
    int BookId;
};

void DeletePlans(const QList<int>& planIds);
bool MoveToList(const QList<int>& planIds, const QString& list);
// Start and end are SQL texts: NULL or a Julian day number.
void MoveToJournal(const QList<Plan>& plans, const QString& start, const QString& end);
bool RenameList(const QString& oldName, const QString& newName);
void DeleteList(const QString& name);

// Whether the list holds the book in a plan other than exceptPlan (-1: any plan).
bool BookIsOn(int bookId, const QString& list, int exceptPlan);
void TellAlreadyOn(const QString& caption, const QString& title, const QString& list);

} // namespace PlanWrites
