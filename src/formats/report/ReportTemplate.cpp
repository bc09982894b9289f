#include "formats/report/ReportTemplate.h"

#include "formats/report/ReportError.h"
#include "formats/report/ReportTemplateReader.h"
#include "storage/RowSource.h"

#include <QDir>
#include <QFile>

TReportTemplate TReportTemplate::Load(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw EReportError(QStringLiteral("Шаблон отчета «%1» не найден").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("Не удалось прочитать шаблон отчета «%1»: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EReportError(QStringLiteral("Не удалось прочитать шаблон отчета «%1»: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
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
