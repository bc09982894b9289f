/*
 * Reads export cell text into library values; each parser gives std::nullopt for text it cannot
 * read, so the caller can skip the row. Date and Ranges share one compiled pattern and one exact
 * date check.
 */
#include "formats/tracker/TrackerValues.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace TrackerValues {

namespace {

// Compiled once and shared; a slash or hyphen may separate each part, and the month and day may
// have one digit.
const QRegularExpression& DatePattern() {
    static const QRegularExpression pattern(QStringLiteral("(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})"));
    return pattern;
}

// The match must start at 0 and cover the whole text, and QDate then refuses days that do not
// exist, such as 2023/02/30.
std::optional<QDate> ExactDate(const QString& text) {
    const QRegularExpressionMatch match =
        DatePattern().match(text, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch() || match.capturedLength() != text.size())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

std::optional<QDate> Date(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate();
    return ExactDate(trimmed);
}

// A blank text gives an empty list, not nullopt.
std::optional<QList<TrackerReadingRec>> Ranges(const QString& text) {
    QList<TrackerReadingRec> ranges;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString range = part.trimmed();
        if (range.isEmpty())
            continue;
        // The dates themselves may be written with hyphens, so the range's hyphen is the one no date takes.
        QList<QDate> dates;
        QString rest = range;
        QRegularExpressionMatchIterator it = DatePattern().globalMatch(range);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const std::optional<QDate> date = ExactDate(match.captured(0));
            if (!date)
                return std::nullopt;
            dates << *date;
            // Blanking the date with as many spaces keeps the offsets of later matches valid and
            // leaves only separators: "2023/01/05-2023/01/20" leaves "-".
            rest.replace(match.capturedStart(0), match.capturedLength(0), QString(match.capturedLength(0), u' '));
        }
        const QString separators = rest.simplified().remove(QLatin1Char(' '));
        if (dates.isEmpty() || dates.size() > 2 || (separators != QLatin1String("-") && !separators.isEmpty()))
            return std::nullopt;
        // A lone date starts a reading only when a hyphen ends the part: "2023/01/05-" is begun,
        // while "-2023/01/20" and "2023/01/20" are ended.
        if (dates.size() == 2)
            ranges << TrackerReadingRec{dates[0], dates[1]};
        else if (separators.isEmpty() || range.endsWith(QLatin1Char('-')) == false)
            ranges << TrackerReadingRec{QDate(), dates[0]};
        else
            ranges << TrackerReadingRec{dates[0], QDate()};
    }
    return ranges;
}

std::optional<QString> WholeRating(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    bool ok = false;
    const int rating = trimmed.toInt(&ok);
    // A fraction such as "4.5" fails toInt and is refused.
    if (!ok || rating < 0 || rating > 5)
        return std::nullopt;
    return rating == 0 ? QString() : QString::number(rating);
}

std::optional<QString> StarRating(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double stars = trimmed.toDouble(&ok);
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!ok || !(stars >= 0 && stars <= 5))
        return std::nullopt;
    if (stars == 0)
        return QString();
    // Quarter stars, written as the program's Russian interface writes numbers.
    const double quarters = std::round(stars * 4) / 4;
    return QLocale(QLocale::Russian).toString(quarters, 'g', 3);
}

TName SurnameFirst(const QString& text) {
    const QString simple = text.simplified();
    const qsizetype comma = simple.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {simple, QString()};
    return {simple.left(comma).trimmed(), simple.mid(comma + 1).trimmed()};
}

// "Jules Gabriel Verne" gives "Verne" and "Jules Gabriel".
TName SurnameLast(const QString& text) {
    const QString simple = text.simplified();
    const qsizetype blank = simple.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return {simple, QString()};
    return {simple.mid(blank + 1), simple.left(blank)};
}

// Text without a comma is taken whole.
QString FirstAuthor(const QString& text) {
    return text.section(QLatin1Char(','), 0, 0).simplified();
}

} // namespace TrackerValues
