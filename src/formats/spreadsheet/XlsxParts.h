#pragma once

#include <QByteArray>
#include <QString>

class TZipPackage;

// Finding parts of an xlsx package through its relationships. Targets may be relative to the part that names
// them or absolute from the package root ("/xl/worksheets/sheet1.xml", as scripting libraries write them).
namespace XlsxParts {

// The part a relationship of source names: "xl/workbook.xml" + "worksheets/a.xml" -> "xl/worksheets/a.xml".
QByteArray Resolve(const QByteArray& source, const QByteArray& target);
// The workbook part as the package's relationships name it; empty when they do not.
QByteArray Workbook(const TZipPackage& package);
// The first sheet's part as the workbook lists its sheets; empty when the package does not say.
QByteArray FirstSheet(const TZipPackage& package);
// The part the workbook relates by a type ending in typeSuffix ("/sharedStrings", "/styles"); empty when none.
QByteArray WorkbookPart(const TZipPackage& package, const QString& typeSuffix);
// Whether the workbook counts its dates from 1904 (<workbookPr date1904="1"/>).
bool Date1904(const TZipPackage& package);

} // namespace XlsxParts
