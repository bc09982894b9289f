/*
 * Keeps three parallel lists of names, book records and IDs that share one index. Delete blanks an
 * entry in place instead of removing it, so the indexes of the other entries do not shift; Reorder
 * and both SQL builders pass over entries that IsLive rejects.
 */
#include "formats/booklist/IDList.h"

#include "formats/booklist/ItemNotFound.h"
#include "storage/SQLText.h"

bool TIDList::Add(const QString& name, const QString& title, int id, const QString& lname, const QString& fname,
                  const QString& pname) {
    // ID 0 is never checked, so many entries may carry it; a repeated nonzero ID is refused with
    // false. Names are not checked for repeats.
    if (id != 0 && IndexOfID(id) >= 0)
        return false;
    FNames.append(name);
    FItems.append({title, lname, fname, pname});
    FIDs.append(id);
    return true;
}

void TIDList::Delete(const QString& name) {
    const int index = IndexOfName(name);
    if (index < 0)
        throw EItemNotFound(QStringLiteral("Item \"%1\" not found").arg(name));
    // The name is emptied and the ID set to -1 while the record stays, keeping every index stable.
    FNames[index].clear();
    FIDs[index] = -1;
}

void TIDList::Clear() {
    FNames.clear();
    FItems.clear();
    FIDs.clear();
}

void TIDList::Reorder(const QStringList& names) {
    TIDList ordered;
    for (const QString& name : names) {
        const int index = IndexOfName(name);
        // Names not found or not live are skipped; entries not named at all are dropped, so the
        // list holds only the named live entries in the given order.
        if (index < 0 || !IsLive(index))
            continue;
        ordered.FNames.append(FNames.at(index));
        ordered.FItems.append(FItems.at(index));
        ordered.FIDs.append(FIDs.at(index));
    }
    *this = ordered;
}

QString TIDList::ValuesSQL() const {
    QStringList rows;
    for (int index = 0; index < Count(); ++index) {
        if (!IsLive(index))
            continue;
        const ListBookRec& item = FItems.at(index);
        rows.append(QStringLiteral("(%1,%2,%3,%4)")
                        .arg(SQLText::TextLiteral(item.Title), SQLText::QuoteText(item.LName),
                             SQLText::QuoteText(item.FName), SQLText::QuoteText(item.PName)));
    }
    // Empty when no entry is live; NamesSQL then gives "()".
    return rows.join(QLatin1Char(','));
}

QString TIDList::NamesSQL() const {
    QStringList names;
    for (int index = 0; index < Count(); ++index)
        if (IsLive(index))
            names.append(SQLText::TextLiteral(FNames.at(index)));
    return QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
}
