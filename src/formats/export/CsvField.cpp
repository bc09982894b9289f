#include "formats/export/CsvField.h"

namespace CsvField {

QString Quoted(const QString& text, QChar separator) {
    // Any of the three separators, not only the one in use: a reader that guesses the separator of a one-column
    // table must not split "4,5" at its comma.
    const bool needs = text.contains(separator) || text.contains(u',') || text.contains(u';') || text.contains(u'\t') ||
                       text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r') ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!needs)
        return text;
    QString doubled = text;
    doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString Guarded(const QString& text) {
    if (text.isEmpty() || !QStringView(u"=+-@").contains(text.front()))
        return text;
    bool number = false;
    QString(text).replace(u',', u'.').toDouble(&number);
    if (number)
        return text;
    return QStringLiteral("=\"") + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace CsvField
