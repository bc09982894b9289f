#pragma once

#include <QByteArray>
#include <QString>

class TZipPackage;

// Which reader a workbook file goes to: the format its extension promises, checked against what the file holds
// (an OLE2 compound file for xls, a zip package of the right kind for xlsx and ods).
namespace WorkbookProbe {

enum class TFormat { Xls, Xlsx, Ods, Csv, Other };

// The format the extension names; throws for any other extension.
TFormat ExtensionFormat(const QString& path);
QString Extension(TFormat format);
bool IsCompoundFile(const QByteArray& head);
bool IsZip(const QByteArray& head);
// The first bytes of a file cut short before its signature ended.
bool IsCutSignature(const QByteArray& head);
// What a zip package holds, by its mimetype part (OpenDocument) or its content types (Office Open XML).
TFormat PackageFormat(const TZipPackage& package);
// A compound file whose extension says xlsx or ods: a workbook protected by a password, an xls workbook or
// something else; always throws.
[[noreturn]] void RefuseCompoundFile(const QString& path, const QByteArray& bytes);

} // namespace WorkbookProbe
