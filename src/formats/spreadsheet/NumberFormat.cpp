#include "formats/spreadsheet/NumberFormat.h"

#include <QString>

namespace NumberFormat {

namespace {

// The letters of a code that stand for parts of a date or time, without quoted text, escaped characters, fill and
// padding characters and bracketed sections (colours, locales, conditions). An elapsed-time bracket such as [h]
// counts as time.
QString DateLetters(QStringView code) {
    QString letters;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const QStringView inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            if (!inside.isEmpty() && QStringLiteral("hHmMsS").contains(inside.at(0)))
                letters += u'h';
            i = end < 0 ? code.size() : end;
        } else if (QStringLiteral("yYdDmMhHsS").contains(c)) {
            letters += c.toLower();
        }
    }
    return letters;
}

} // namespace

TKind BuiltinKind(int id) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return TKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return TKind::Time;
    return TKind::Number;
}

TKind CodeKind(QStringView code) {
    const QString letters = DateLetters(code);
    if (letters.contains(u'y') || letters.contains(u'd'))
        return TKind::Date;
    if (letters.contains(u'h') || letters.contains(u's'))
        return TKind::Time;
    // "mmm yyyy" was caught above; "m" alone or "mmmm" is a month.
    if (letters.contains(u'm'))
        return TKind::Date;
    return TKind::Number;
}

} // namespace NumberFormat
