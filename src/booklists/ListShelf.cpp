#include "booklists/ListShelf.h"

#include "formats/booklist/ListFileError.h"
#include "formats/booklist/ListFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

void TListShelf::Clear() {
    FLists.clear();
    FErrors.clear();
    FStamp.clear();
}

namespace {
// Each list file by name and a digest of its bytes: what a re-read would find different. Hashing the bytes costs
// a few milliseconds where reading the lists into the database costs up to a second, and unlike the time of the
// last write it misses no change made within one tick of the clock.
QStringList FolderStamp(const QString& folder) {
    QStringList stamp;
    for (const QString& path : ListFolder::ListFiles(folder)) {
        QFile file(path);
        QCryptographicHash digest(QCryptographicHash::Sha1);
        if (file.open(QIODevice::ReadOnly))
            digest.addData(&file);
        stamp.append(QFileInfo(path).fileName() + QLatin1Char('|') + QString::fromLatin1(digest.result().toHex()));
    }
    return stamp;
}
} // namespace

bool TListShelf::Changed(const QString& folder) const {
    return FolderStamp(folder) != FStamp;
}

void TListShelf::Scan(const QString& folder) {
    Clear();
    FStamp = FolderStamp(folder);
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
