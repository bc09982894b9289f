#pragma once

#include <QString>
#include <QStringList>

// The folder of list files. A list's name lives only inside its file, so file names are made up here.
namespace ListFolder {

// folder joined with "list" + N + ".xml", N the smallest number from 0 for which nothing of that name exists.
QString NewFileName(const QString& folder);
// The full paths of the "*.xml" files of folder, list2.xml before list10.xml, so the lists keep their places.
QStringList ListFiles(const QString& folder);

} // namespace ListFolder
