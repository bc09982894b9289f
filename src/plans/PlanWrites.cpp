#include "plans/PlanWrites.h"

#include "shell/DialogService.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLText.h"
#include "storage/Savepoint.h"
#include "storage/TomeError.h"

#include <QStringList>
#include <functional>

using namespace SQLText;

namespace PlanWrites {

namespace {

const QString Caption = QStringLiteral("Планы");

TConnection& DB() {
    return TDM::Instance().DB;
}

// As written to the database: longer names are cut there. Texts are put in with one multi-argument arg(), so a
// "%1" in a name is never taken for a place marker.
QString ListLiteral(const QString& list) {
    return TextLiteral(CutUtf8(list, 255));
}

QString IdList(const QList<int>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

QVariant FirstValue(const QString& sql) {
    TDataSet query(DB());
    query.SetSQL(sql);
    query.Open();
    return query.IsEmpty() ? QVariant() : query.Value(0, 0);
}

// The title of the first plan the condition picks whose book the list holds in another plan; null when none.
QString TitleAlreadyOn(const QString& planCondition, const QString& list) {
    const QVariant title = FirstValue(
        QStringLiteral("SELECT b.Title FROM WishList p JOIN Books b ON b.ROWID = p.BookID WHERE %1 AND EXISTS "
                       "(SELECT 1 FROM WishList t WHERE t.BookID = p.BookID AND t.WLName = %2 AND t.ROWID <> p.ROWID) "
                       "LIMIT 1")
            .arg(planCondition, ListLiteral(list)));
    return title.isNull() ? QString() : title.toString();
}

// Runs the work in a savepoint. A refusal that the conflict look-up explains is told to the user (false);
// any other failure goes on once the work is undone.
bool Atomically(const std::function<void()>& work, const QString& planCondition, const QString& list) {
    try {
        TSavepoint savepoint(DB());
        work();
        savepoint.Release();
    } catch (const EDatabaseError&) {
        const QString title = TitleAlreadyOn(planCondition, list);
        if (title.isNull())
            throw;
        TellAlreadyOn(Caption, title, list);
        return false;
    }
    return true;
}

} // namespace

void DeletePlans(const QList<int>& planIds) {
    DBOperations::DeleteRows(QStringLiteral("WishList"), planIds);
}

bool MoveToList(const QList<int>& planIds, const QString& list) {
    const auto work = [&] {
        for (int id : planIds)
            DB().ExecuteDirect(QStringLiteral("UPDATE WishList SET WLName = %1 WHERE ROWID = %2")
                                   .arg(ListLiteral(list), QString::number(id)));
    };
    if (!Atomically(work, QStringLiteral("p.ROWID IN (%1)").arg(IdList(planIds)), list))
        return false;
    DB().Commit();
    return true;
}

void MoveToJournal(const QList<Plan>& plans, const QString& start, const QString& end) {
    {
        TSavepoint savepoint(DB());
        for (const Plan& plan : plans)
            DBOperations::MovePlanToJournal(QString::number(plan.Id), QString::number(plan.BookId), start, end, false);
        savepoint.Release();
    }
    DB().Commit();
}

bool RenameList(const QString& oldName, const QString& newName) {
    return Atomically([&] { DBOperations::RenameWishList(oldName, newName); },
                      QStringLiteral("p.WLName = %1").arg(ListLiteral(oldName)), newName);
}

void DeleteList(const QString& name) {
    TSavepoint savepoint(DB());
    DBOperations::DeleteWishList(name);
    savepoint.Release();
}

bool BookIsOn(int bookId, const QString& list, int exceptPlan) {
    return FirstValue(QStringLiteral("SELECT count(*) FROM WishList WHERE BookID = %1 AND WLName = %2 AND ROWID <> %3")
                          .arg(QString::number(bookId), ListLiteral(list), QString::number(exceptPlan)))
               .toInt() > 0;
}

void TellAlreadyOn(const QString& caption, const QString& title, const QString& list) {
    TDialogService::Instance().Message(
        caption, QStringLiteral("Книга \"%1\" уже есть в списке \"%2\". Ничего не изменено.").arg(title, list),
        TDialogService::Icon::Warning);
}

} // namespace PlanWrites
