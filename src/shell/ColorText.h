#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colours in config.ini are written the way the original Windows program wrote them: a VCL colour name
// ("clWhite") when the colour has one, otherwise "$" and eight hex digits of the 00BBGGRR value.
namespace ColorText {

// The name of the colour, or "$00BBGGRR"; alpha is not stored.
QString ToText(const QColor& color);

// A colour name (any letter case) or an integer, decimal or hexadecimal after "$". Empty when the text is
// neither, or when it is a number outside 00BBGGRR (system and palette colours have no RGB of their own).
std::optional<QColor> FromText(const QString& text);

} // namespace ColorText
