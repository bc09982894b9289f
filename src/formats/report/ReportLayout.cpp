/*
 * Binds a report template to a row source and a title. The constructor finds each template column
 * among the source's columns by case-insensitive name, keeps only those found, and records their
 * source indexes in FSourceColumns alongside FColumns. Text and Utf8 read cells through that
 * mapping. Header, Footer and Heading expand the %Title%, %Page% and %Pages% markers in the
 * template's parts through Expand.
 */
#include "formats/report/ReportLayout.h"

#include "formats/report/ReportError.h"
#include "storage/RowSource.h"

#include <QDir>
#include <algorithm>

namespace {

// Returns the first column whose name matches ignoring case, so of two equal names the earlier one
// wins; returns -1 when none matches.
int FindField(const TRowSource& source, const QString& field) {
    for (int column = 0; column < source.ColumnCount(); ++column)
        if (source.ColumnName(column).compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

// Only these exact markers count; a part with neither is treated as free of page numbers.
bool CountsPages(const QString& text) {
    return text.contains(QLatin1String("%Page%")) || text.contains(QLatin1String("%Pages%"));
}

} // namespace

TReportLayout::TReportLayout(const TReportTemplate& report, const TRowSource& source, const QString& title)
    : FTemplate(report), FSource(source), FTitle(title) {
    for (const TReportColumn& column : report.Columns()) {
        const int found = FindField(source, column.Field);
        if (found < 0)
            continue;
        FColumns.append(column);
        FSourceColumns.append(found);
    }
    // A template that lists no columns at all does not throw; it throws only when it lists some
    // and none of them is found.
    if (FColumns.isEmpty() && !report.Columns().isEmpty())
        throw EReportError(QStringLiteral("Шаблон отчета «%1» не показывает ни одного из столбцов списка")
                               .arg(QDir::toNativeSeparators(report.FileName())));
}

int TReportLayout::RowCount() const {
    return FSource.RowCount();
}

QString TReportLayout::Text(int row, int column) const {
    const int field = FSourceColumns.at(column);
    // A NULL shows as an empty string.
    if (FSource.IsNull(row, field))
        return QString();
    QString text = FSource.DisplayText(row, field);
    // Looked for before the text is touched: writing into it would copy every cell of an export.
    const auto control = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20; });
    if (control == text.cend())
        return text;
    // Replacement starts at the first control character found, and every code unit below 0x20, tab
    // and line feed included, becomes a blank, so "a\nb" becomes "a b".
    for (qsizetype i = control - text.cbegin(); i < text.size(); ++i)
        if (text.at(i).unicode() < 0x20)
            text[i] = QLatin1Char(' ');
    return text;
}

std::optional<QByteArrayView> TReportLayout::Utf8(int row, int column) const {
    const int field = FSourceColumns[column];
    // A source has no bytes of a NULL, so most cells are known by one question rather than two.
    if (const std::optional<QByteArrayView> bytes = FSource.DisplayUtf8(row, field))
        return bytes;
    // The order of results is: the source's bytes when it has them, an empty view for a NULL, and
    // nullopt when only Text can give the cell.
    if (FSource.IsNull(row, field))
        return QByteArrayView();
    return std::nullopt;
}

TReportTemplate::TParts TReportLayout::Header(int page, int pages) const {
    return ExpandParts(FTemplate.Header(), page, pages);
}

TReportTemplate::TParts TReportLayout::Footer(int page, int pages) const {
    return ExpandParts(FTemplate.Footer(), page, pages);
}

QString TReportLayout::Heading() const {
    QStringList parts;
    for (const QString& part : FTemplate.Header()) {
        // Parts with page markers are skipped, as an output without pages has no numbers for them;
        // the rest expand with page and pages both 0.
        if (CountsPages(part))
            continue;
        const QString text = Expand(part, FTitle, 0, 0).trimmed();
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QStringLiteral(" "));
}

// Scans for pairs of percent signs. "%%" gives one "%", a known name gives its value, and an
// unknown name is kept with both signs. Scanning then resumes after the closing sign, so "5% and
// 10%Page%" keeps "% and 10%" as it stands and copies the remaining "Page%" literally. A lone
// final "%" is copied with the rest of the text.
QString TReportLayout::Expand(const QString& text, const QString& title, int page, int pages) {
    QString result;
    result.reserve(text.size() + title.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0) {
            result += text.mid(at);
            break;
        }
        result += text.mid(at, open - at);
        const QStringView name = QStringView(text).mid(open + 1, close - open - 1);
        if (name.isEmpty())
            result += QLatin1Char('%');
        else if (name == QLatin1String("Title"))
            result += title;
        else if (name == QLatin1String("Page"))
            result += QString::number(page);
        else if (name == QLatin1String("Pages"))
            result += QString::number(pages);
        else
            result += text.mid(open, close - open + 1);
        at = close + 1;
    }
    return result;
}

TReportTemplate::TParts TReportLayout::ExpandParts(const TReportTemplate::TParts& parts, int page, int pages) const {
    TReportTemplate::TParts expanded;
    // Each part is expanded on its own with the same title, page and pages.
    for (size_t part = 0; part < parts.size(); ++part)
        expanded[part] = Expand(parts[part], FTitle, page, pages);
    return expanded;
}
