#include "shell/AppFont.h"

#include <QApplication>
#include <QFontDatabase>

namespace {

const QStringList Preferred = {QStringLiteral("Century Gothic"), QStringLiteral("URW Gothic")};
const QString LastResort = QStringLiteral("DejaVu Sans");

// "URW Gothic [urw]" → "URW Gothic": the database adds the foundry when two foundries ship a family.
QString WithoutFoundry(const QString& family) {
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

bool IsInstalled(const QString& family, const QStringList& installed) {
    for (const QString& name : installed) {
        if (WithoutFoundry(name).compare(family, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace AppFont {

QString FamilyFrom(const QStringList& installed) {
    for (const QString& family : Preferred) {
        if (IsInstalled(family, installed)) {
            return family;
        }
    }
    return LastResort;
}

QString Family() {
    // Asked afresh each time, so that a font the program adds at run time counts too.
    return FamilyFrom(QFontDatabase::families());
}

QFont Font(int pixelSize, bool bold) {
    QFont font(Family());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void ApplyToApplication() {
    QApplication::setFont(Font(13));
}

} // namespace AppFont
