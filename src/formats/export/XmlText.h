#pragma once

#include <QString>

// Text as XML may carry it: control characters other than tab, line feed and carriage return have no place in
// an XML document, and a stray one would make the whole file unreadable.
namespace XmlText {
QString Clean(const QString& text);
}
