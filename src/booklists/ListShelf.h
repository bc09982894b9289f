#pragma once

#include "formats/booklist/XMLList.h"

#include <QStringList>
#include <memory>
#include <vector>

// The lists of the list folder, one object per readable file in file-name order. A file that is not a list is
// left out and its error kept, so one broken file hides no other list.
class TListShelf {
public:
    void Scan(const QString& folder);
    // Forgets the objects, as before a file is deleted or the folder read again.
    void Clear();

    int Count() const { return int(FLists.size()); }
    TXMLList& List(int index) const { return *FLists.at(std::size_t(index)); }
    QStringList Titles() const;
    // The messages of the files the last scan could not read, in file order.
    const QStringList& Errors() const { return FErrors; }
    // Whether a list file of the folder was added, removed or written since the last scan.
    bool Changed(const QString& folder) const;

private:
    std::vector<std::unique_ptr<TXMLList>> FLists;
    QStringList FErrors;
    QStringList FStamp;
};
