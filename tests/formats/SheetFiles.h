#pragma once

#include <QByteArray>
#include <QString>

// Workbooks for the import tests: the fixtures saved by an office suite, and damaged or hostile copies made from
// them here (a part replaced, bytes cut or patched), never files of our own writers.
namespace SheetFiles {

// The fixture books-small.<extension> (xls, xlsx, ods), or another file of the test data folder.
QString Fixture(const QString& extension);
QString DataFile(const QString& name);
// A copy of source at target with the zip part name holding bytes instead (added when absent).
void ReplacePart(const QString& source, const QString& target, const QString& name, const QByteArray& bytes);
// A copy of the fixture ods whose first sheet holds rowsXml (table:table-row elements).
void OdsWithRows(const QString& target, const QString& rowsXml);
// A copy of the fixture xlsx whose first sheet holds rowsXml (row elements of sheetData).
void XlsxWithRows(const QString& target, const QString& rowsXml);
// A copy of source at target whose part name unpacks to size blanks, made as libzip packs them so that no
// test holds them in memory.
void ReplacePartWithBlanks(const QString& source, const QString& target, const QString& name, qint64 size);
// The uncompressed size of the zip part name, in its local header and in the central directory, set to size.
void PatchZipSize(const QString& path, const QString& name, quint32 size);

} // namespace SheetFiles
