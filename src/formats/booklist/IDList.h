#pragma once

#include "formats/booklist/ListBookRec.h"

#include <QList>
#include <QString>
#include <QStringList>

// The list being edited: entries of a display name, a book and the book's ROWID in Books (0 for a book that came
// from a list file, -1 for a deleted entry). A deleted entry keeps its place until Reorder; output skips it.
class TIDList {
public:
    // Appends the entry, unless id is not 0 and already present; returns whether it was appended.
    bool Add(const QString& name, const QString& title, int id, const QString& lname, const QString& fname,
             const QString& pname);
    // Deletes the first entry of exactly that name; throws EItemNotFound, changing nothing, when there is none.
    void Delete(const QString& name);
    int IndexOfName(const QString& name) const { return int(FNames.indexOf(name)); }
    int IndexOfID(int id) const { return int(FIDs.indexOf(id)); }
    void Clear();
    // Entry k becomes the first live entry named names[k]; unknown names are skipped and deleted entries go.
    void Reorder(const QStringList& names);

    int Count() const { return int(FNames.size()); }
    const QString& Name(int index) const { return FNames.at(index); }
    const ListBookRec& Item(int index) const { return FItems.at(index); }
    int ID(int index) const { return FIDs.at(index); }

    // The rows of "INSERT INTO Lists (Title, LName, FName, PName) VALUES "; empty when no entry is live.
    QString ValuesSQL() const;
    // The live names as an SQL list for "FullTitle NOT IN "; "()" when none is live.
    QString NamesSQL() const;

private:
    bool IsLive(int index) const { return !FNames.at(index).isEmpty(); }

    QStringList FNames;
    QList<ListBookRec> FItems;
    QList<int> FIDs;
};
