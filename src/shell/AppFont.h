#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The program's one typeface. The windows were laid out for Century Gothic in pixel sizes; where it is not
// installed URW Gothic (same geometric design, with Cyrillic) stands in, and DejaVu Sans after that.
namespace AppFont {

// The family used on this machine.
QString Family();

// The first family of the preference order found among the installed ones. Installed names may carry a
// foundry ("URW Gothic [urw]") as the font database reports them.
QString FamilyFrom(const QStringList& installed);

QFont Font(int pixelSize = 13, bool bold = false);

// Makes Font(13) the application's default, for every widget that sets no font of its own.
void ApplyToApplication();

} // namespace AppFont
