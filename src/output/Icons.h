#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The program's own icons, drawn as SVG and compiled into the executable. They are rendered by Qt Svg
// directly, so they look the same at every size and need no image plug-in beside the program.
namespace Icons {

// The icon of that name ("add", "print", ...), or a null icon when there is none.
QIcon Get(const QString& name);

// Every name Get knows, sorted.
QStringList Names();

} // namespace Icons
