/*
 * Draws every random value of a monkey run from one seeded engine. Below and Chance are the two
 * primitives. Word picks one entry from a fixed list of awkward inputs, and Text joins one to four
 * of them. Every draw advances the same engine, so replaying a seed also needs the same order of
 * calls.
 */
#include "MonkeyRandom.h"

int TMonkeyRandom::Below(int count) {
    // Both bounds of the distribution are inclusive, so a count of 1 always gives 0.
    return std::uniform_int_distribution<int>(0, count - 1)(FEngine);
}

bool TMonkeyRandom::Chance(double probability) {
    // The draw lies in [0, 1), so probability 0 never succeeds and probability 1 always does.
    return std::uniform_real_distribution<double>(0.0, 1.0)(FEngine) < probability;
}

QString TMonkeyRandom::Word() {
    static const QList<QString> words{
        QStringLiteral("Война"),       QStringLiteral("мир"), QStringLiteral("Ёлка"),    QStringLiteral("ёжик"),
        QStringLiteral("Толстой"),     QStringLiteral("щи"),  QStringLiteral("Tolkien"), QStringLiteral("a"),
        QStringLiteral("1984"),        QStringLiteral("0"),   QStringLiteral("-1"),      QStringLiteral("31.12.1999"),
        QStringLiteral("'"),           QStringLiteral("\""),  QStringLiteral("%"),       QStringLiteral("_"),
        QStringLiteral("' OR 1=1 --"), QStringLiteral(";"),   QStringLiteral("\\"),      QStringLiteral("*"),
        QStringLiteral("ЪЬЫ"),         QStringLiteral("Ǆ"),   QStringLiteral("📚"),       QStringLiteral("e\u0301"),
        QStringLiteral("  "),          QStringLiteral("\t"),  QStringLiteral("<b>"),     QStringLiteral("&amp;"),
    };
    return Pick(words);
}

QString TMonkeyRandom::Text(bool pasted) {
    QString text;
    // Below(4) gives 0..3, so a text holds 1 to 4 words.
    const int words = 1 + Below(4);
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += Chance(0.1) ? QStringLiteral("\n") : QStringLiteral(" ");
        text += Word();
    }
    if (pasted && Chance(0.1))
        text += QString(200 + Below(3000), QChar(0x0416)); // Ж
    return text;
}
