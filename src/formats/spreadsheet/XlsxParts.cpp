#include "formats/spreadsheet/XlsxParts.h"

#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/ZipPackage.h"

#include <QList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString RelationshipsNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// Relationship parts and the workbook are small; a bound keeps a hostile one from costing much.
constexpr qint64 MaxSmallPart = qint64(16) << 20;

// "xl/_rels/workbook.xml.rels" describes "xl/workbook.xml"; "_rels/.rels" the package itself.
QByteArray SourceOf(const QByteArray& rels) {
    const int slash = rels.lastIndexOf("_rels/");
    if (slash < 0 || !rels.endsWith(".rels"))
        return {};
    return rels.left(slash) + rels.mid(slash + 6, rels.size() - slash - 6 - 5);
}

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
    QXmlStreamReader xml(package.Read(rels.constData(), MaxSmallPart));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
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
    QXmlStreamReader xml(package.Read(workbook.constData(), SheetLimits::MaxPartBytes));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
            return xml.attributes().value(RelationshipsNs, QLatin1String("id")).toString();
    }
    return {};
}

QByteArray Relative(const QByteArray& folder, const QByteArray& part) {
    QList<QByteArray> from = folder.split('/');
    from.removeAll(QByteArray());
    QList<QByteArray> to = part.split('/');
    int common = 0;
    while (common < from.size() && common < to.size() - 1 && from[common] == to[common])
        ++common;
    QByteArray result;
    for (int i = common; i < from.size(); ++i)
        result += "../";
    return result + to.mid(common).join('/');
}

QByteArray Rewrite(const QByteArray& relsName, const QByteArray& bytes) {
    const QByteArray folder = Folder(SourceOf(relsName));
    QXmlStreamReader xml(bytes);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    bool changed = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            QXmlStreamAttributes attributes = xml.attributes();
            writer.writeStartElement(xml.namespaceUri().toString(), xml.name().toString());
            for (QXmlStreamAttribute& attribute : attributes) {
                if (attribute.name() == QLatin1String("Target") && attribute.value().startsWith(u'/') &&
                    attributes.value(QLatin1String("TargetMode")) != QLatin1String("External")) {
                    attribute =
                        QXmlStreamAttribute(attribute.qualifiedName().toString(),
                                            QString::fromUtf8(Relative(folder, attribute.value().mid(1).toUtf8())));
                    changed = true;
                }
            }
            writer.writeAttributes(attributes);
        } else if (!xml.hasError()) {
            writer.writeCurrentToken(xml);
        }
    }
    return changed && !xml.hasError() ? out : QByteArray();
}

} // namespace

namespace XlsxParts {

QByteArray Resolve(const QByteArray& source, const QByteArray& target) {
    QList<QByteArray> parts = target.startsWith('/') ? QList<QByteArray>() : Folder(source).split('/');
    for (const QByteArray& step : target.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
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

QByteArray FirstSheet(const TZipPackage& package) {
    const QByteArray workbookTarget = FindTarget(package, "_rels/.rels", QStringLiteral("/officeDocument"), QString());
    if (workbookTarget.isEmpty())
        return {};
    const QByteArray workbook = Resolve(QByteArray(), workbookTarget);
    const QString id = FirstSheetId(package, workbook);
    if (id.isEmpty())
        return {};
    const QByteArray sheet = FindTarget(package, RelsOf(workbook), QString(), id);
    return sheet.isEmpty() ? QByteArray() : Resolve(workbook, sheet);
}

QHash<QByteArray, QByteArray> RelativeTargets(const TZipPackage& package) {
    QHash<QByteArray, QByteArray> rewritten;
    for (const QByteArray& name : package.Names()) {
        if (!name.endsWith(".rels"))
            continue;
        const QByteArray bytes = package.Read(name.constData(), MaxSmallPart);
        if (!bytes.contains("Target=\"/") && !bytes.contains("Target='/"))
            continue;
        const QByteArray fixed = Rewrite(name, bytes);
        if (!fixed.isEmpty())
            rewritten.insert(name, fixed);
    }
    return rewritten;
}

} // namespace XlsxParts
