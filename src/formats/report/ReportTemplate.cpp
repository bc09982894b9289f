#include "formats/report/ReportTemplate.h"

#include "formats/report/ReportError.h"
#include "formats/report/ReportTemplateReader.h"
#include "storage/RowSource.h"

#include <QFile>

TReportTemplate TReportTemplate::Load(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw EReportError(QStringLiteral("Report template %1 not found").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("Cannot read report template %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EReportError(QStringLiteral("Cannot read report template %1: %2").arg(path, file.errorString()));
    return TReportTemplateReader(path, bytes).Read();
}

TReportTemplate TReportTemplate::Default(const TRowSource& source) {
    TReportTemplate report;
    report.FHeader[Left] = QStringLiteral("%Title%");
    report.FFooter[Center] = QStringLiteral("%Page%");
    for (int column = 0; column < source.ColumnCount(); ++column) {
        const bool text = source.ColumnKind(column) == TRowSource::TColumnKind::Text;
        report.FColumns.append({source.ColumnName(column), source.ColumnTitle(column), source.ColumnWidth(column),
                                text ? Qt::AlignLeft : Qt::AlignHCenter});
    }
    return report;
}
