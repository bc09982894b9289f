/*
 * Finds parts of an xlsx package by following its relationship files. The package's root rels lead
 * to the workbook part, and the workbook's own rels, matched by Type suffix or by Id, lead to the
 * first sheet and other workbook-level parts. Targets are resolved against the referring part's
 * folder, and any missing link yields an empty name.
 */
#include "formats/spreadsheet/XlsxParts.h"

#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/ZipPackage.h"

#include <QList>
#include <QXmlStreamReader>

namespace {

const QString RelationshipsNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// xl/workbook.xml gives xl/_rels/workbook.xml.rels; a name without a slash gives _rels/name.rels.
QByteArray RelsOf(const QByteArray& part) {
    const int slash = part.lastIndexOf('/');
    return part.left(slash + 1) + "_rels/" + part.mid(slash + 1) + ".rels";
}

QByteArray Folder(const QByteArray& part) {
    return part.left(part.lastIndexOf('/') + 1);
}

// The target of the first relationship in rels whose type ends with typeSuffix, or whose Id is id.
QByteArray FindTarget(const TZipPackage& package, const QByteArray& rels, const QString& typeSuffix,
                      const QString& id) {
    if (!package.Has(rels.constData()))
        return {};
    // Each rels part is read only up to MaxSmallPartBytes.
    QXmlStreamReader xml(package.Read(rels.constData(), SheetLimits::MaxSmallPartBytes));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // An empty suffix or id turns that test off, so callers search by one of the two.
        const bool byType = !typeSuffix.isEmpty() && attributes.value(QLatin1String("Type")).endsWith(typeSuffix);
        const bool byId = !id.isEmpty() && attributes.value(QLatin1String("Id")) == id;
        if (byType || byId)
            return attributes.value(QLatin1String("Target")).toUtf8();
    }
    return {};
}

QString FirstSheetId(const TZipPackage& package, const QByteArray& workbook) {
    if (!package.Has(workbook.constData()))
        return {};
    QXmlStreamReader xml(package.Read(workbook.constData(), SheetLimits::MaxSmallPartBytes));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
            return xml.attributes().value(RelationshipsNs, QLatin1String("id")).toString();
    }
    return {};
}

} // namespace

namespace XlsxParts {

QByteArray Resolve(const QByteArray& source, const QByteArray& target) {
    // A target starting with / starts from the package root, any other from the source's folder.
    // With source xl/workbook.xml, target worksheets/sheet1.xml gives xl/worksheets/sheet1.xml,
    // and ../media/a.png gives media/a.png.
    QList<QByteArray> parts = target.startsWith('/') ? QList<QByteArray>() : Folder(source).split('/');
    for (const QByteArray& step : target.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            // Folder leaves a trailing empty step (xl/ splits into xl and an empty one), which
            // must go before .. drops a real folder; .. at the root stays at the root.
            parts.removeAll(QByteArray());
            if (!parts.isEmpty())
                parts.removeLast();
        } else {
            parts.append(step);
        }
    }
    parts.removeAll(QByteArray());
    return parts.join('/');
}

QByteArray Workbook(const TZipPackage& package) {
    const QByteArray target = FindTarget(package, "_rels/.rels", QStringLiteral("/officeDocument"), QString());
    // An empty source makes the root rels target resolve from the package root.
    return target.isEmpty() ? QByteArray() : Resolve(QByteArray(), target);
}

QByteArray FirstSheet(const TZipPackage& package) {
    const QByteArray workbook = Workbook(package);
    if (workbook.isEmpty())
        return {};
    const QString id = FirstSheetId(package, workbook);
    if (id.isEmpty())
        return {};
    const QByteArray sheet = FindTarget(package, RelsOf(workbook), QString(), id);
    return sheet.isEmpty() ? QByteArray() : Resolve(workbook, sheet);
}

QByteArray WorkbookPart(const TZipPackage& package, const QString& typeSuffix) {
    const QByteArray workbook = Workbook(package);
    if (workbook.isEmpty())
        return {};
    const QByteArray target = FindTarget(package, RelsOf(workbook), typeSuffix, QString());
    return target.isEmpty() ? QByteArray() : Resolve(workbook, target);
}

bool Date1904(const TZipPackage& package) {
    const QByteArray workbook = Workbook(package);
    if (workbook.isEmpty() || !package.Has(workbook.constData()))
        return false;
    QXmlStreamReader xml(package.Read(workbook.constData(), SheetLimits::MaxSmallPartBytes));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("workbookPr")) {
            const QStringView value = xml.attributes().value(QLatin1String("date1904"));
            // Only the first workbookPr is looked at; 1 or true mean 1904, and any other value or
            // none means false.
            return value == QLatin1String("1") || value == QLatin1String("true");
        }
    }
    return false;
}

} // namespace XlsxParts
