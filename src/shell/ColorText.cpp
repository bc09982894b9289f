#include "shell/ColorText.h"

#include <QRegularExpression>
#include <array>

namespace {

struct TNamedColor {
    const char* Name;
    quint32 Value; // 00BBGGRR
};

// Standard VCL colour names. The first name of a value is the one written; the last two are aliases that
// older files may hold and are only read.
constexpr std::array<TNamedColor, 22> NamedColors{{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
}};

constexpr quint32 RgbMask = 0x00FFFFFF;

quint32 ToBgr(const QColor& color) {
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

QColor FromBgr(quint32 value) {
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

std::optional<quint32> NamedValue(const QString& text) {
    for (const auto& named : NamedColors) {
        if (text.compare(QLatin1String(named.Name), Qt::CaseInsensitive) == 0) {
            return named.Value;
        }
    }
    return std::nullopt;
}

// Digits only: no blanks, no sign, no "0x", so that a typing slip in the file is not taken for a colour.
std::optional<quint32> NumberValue(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,10}$"));
    static const QRegularExpression hex(QStringLiteral("^\\$[0-9A-Fa-f]{1,8}$"));
    bool ok = false;
    qulonglong value = 0;
    if (decimal.match(text).hasMatch()) {
        value = text.toULongLong(&ok, 10);
    } else if (hex.match(text).hasMatch()) {
        value = text.mid(1).toULongLong(&ok, 16);
    }
    if (!ok) {
        return std::nullopt;
    }
    return value <= RgbMask ? std::optional<quint32>(quint32(value)) : std::nullopt;
}

} // namespace

namespace ColorText {

QString ToText(const QColor& color) {
    const quint32 value = ToBgr(color);
    for (const auto& named : NamedColors) {
        if (named.Value == value) {
            return QLatin1String(named.Name);
        }
    }
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> FromText(const QString& text) {
    std::optional<quint32> value = NamedValue(text);
    if (!value) {
        value = NumberValue(text);
    }
    if (!value) {
        return std::nullopt;
    }
    return FromBgr(*value);
}

} // namespace ColorText
