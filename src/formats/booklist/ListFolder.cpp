/*
 * Makes up file names for new lists and returns a folder's list files in a stable order that
 * compares digit runs as numbers. NewFileName tries list0.xml, list1.xml and so on until one is
 * free.
 */
#include "formats/booklist/ListFolder.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

QString ListFolder::NewFileName(const QString& folder) {
    const QDir dir(folder);
    for (int n = 0;; ++n) {
        const QString path = dir.filePath(QStringLiteral("list%1.xml").arg(n));
        // A folder of that name blocks the name as much as a file does.
        if (!QFileInfo::exists(path))
            return path;
    }
}

QStringList ListFolder::ListFiles(const QString& folder) {
    const QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        // When the collator reports two names equal, plain string comparison decides, so the sort
        // gets a strict order and the same result on each run.
        return order != 0 ? order < 0 : a < b;
    });
    QStringList paths;
    for (const QString& name : names)
        paths.append(dir.filePath(name));
    return paths;
}
