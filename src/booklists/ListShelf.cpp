#include "booklists/ListShelf.h"

#include "formats/booklist/ListFileError.h"
#include "formats/booklist/ListFolder.h"

void TListShelf::Clear() {
    FLists.clear();
    FErrors.clear();
}

void TListShelf::Scan(const QString& folder) {
    Clear();
    for (const QString& path : ListFolder::ListFiles(folder)) {
        try {
            FLists.push_back(std::make_unique<TXMLList>(path));
        } catch (const EListFileError& e) {
            FErrors.append(e.message());
        }
    }
}

QStringList TListShelf::Titles() const {
    QStringList titles;
    for (const auto& list : FLists)
        titles.append(list->Title());
    return titles;
}
