#pragma once

#include <QByteArray>
#include <QHash>

class TZipPackage;

// Finding parts of an xlsx package through its relationships. Targets may be relative to the part that names
// them or absolute from the package root ("/xl/worksheets/sheet1.xml", as scripting libraries write them).
namespace XlsxParts {

// The part a relationship of source names: "xl/workbook.xml" + "worksheets/a.xml" -> "xl/worksheets/a.xml".
QByteArray Resolve(const QByteArray& source, const QByteArray& target);
// The first sheet's part as the workbook lists its sheets; empty when the package does not say.
QByteArray FirstSheet(const TZipPackage& package);
// The relationship parts whose absolute targets orcus cannot follow, rewritten with relative targets.
QHash<QByteArray, QByteArray> RelativeTargets(const TZipPackage& package);

} // namespace XlsxParts
