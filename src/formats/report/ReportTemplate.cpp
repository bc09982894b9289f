/*
 * Builds report templates either from a file, after checking the file itself, or from a row
 * source's own columns when no template exists.
 */
#include "formats/report/ReportTemplate.h"

#include "formats/report/ReportError.h"
#include "formats/report/ReportTemplateReader.h"
#include "storage/RegularFile.h"
#include "storage/RowSource.h"

#include <QDir>
#include <QFile>

TReportTemplate TReportTemplate::Load(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw EReportError(QStringLiteral("Шаблон отчета «%1» не найден").arg(QDir::toNativeSeparators(path)));
    // fail throws, so each failed check below ends Load there.
    const auto fail = [&path](const QString& reason) {
        throw EReportError(
            QStringLiteral("Не удалось прочитать шаблон отчета «%1»: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (const QString refusal = RegularFile::Refusal(path); !refusal.isEmpty())
        fail(QStringLiteral("это %1, а не обычный файл").arg(refusal));
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    // One byte more than allowed tells a file that is too big, without reading all of it.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    // With a limit of 1,048,576 bytes, a 2 MB file yields 1,048,577 bytes and is refused; a file
    // of exactly 1,048,576 bytes passes.
    if (bytes.size() > MaxFileSize)
        fail(QStringLiteral("файл больше %1 КБ, шаблон не бывает таким большим").arg(MaxFileSize / 1024));
    // Parsing, every format check and the file name are left to the reader.
    return TReportTemplateReader(path, bytes).Read();
}

TReportTemplate TReportTemplate::Default(const TRowSource& source) {
    TReportTemplate report;
    report.FHeader[Left] = QStringLiteral("%Title%");
    report.FFooter[Center] = QStringLiteral("%Page%");
    for (int column = 0; column < source.ColumnCount(); ++column) {
        // Text columns are left aligned and every other kind is centred.
        const bool text = source.ColumnKind(column) == TRowSource::TColumnKind::Text;
        report.FColumns.append({source.ColumnName(column), source.ColumnTitle(column), source.ColumnWidth(column),
                                text ? Qt::AlignLeft : Qt::AlignHCenter});
    }
    return report;
}
