// A config.ini edited by hand: every setting the program derives from it, every key read through every getter
// (the layout keys are integers and booleans), then the settings saved into it as the settings window saves them.
// Refusing the file is fine; crashing, a setting out of its range or a save that loses another section is not.
#include "FuzzCheck.h"
#include "FuzzFile.h"

#include "shell/ColorText.h"
#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "storage/TomeError.h"

#include <QMap>
#include <optional>

namespace {

const QString MainSection = QStringLiteral("Main");

// A section's keys and their values; no value for a key that cannot be read by the name it is listed under (a
// name that is not UTF-8, or that starts with a byte-order mark, comes back changed). The program's own names are
// plain UTF-8; such a key is only carried along.
using TSection = QMap<QString, std::optional<QString>>;

bool IsSettingsColor(const QColor& color) {
    return color.isValid() && color.spec() == QColor::Rgb && color.alpha() == 255;
}

void CheckSettings(const TSettings& settings) {
    FUZZ_CHECK(settings.DateStyle == TSettings::DateStyleFull || settings.DateStyle == TSettings::DateStyleMonth);
    FUZZ_CHECK(settings.Remember >= 0 && settings.Remember <= 7);
    for (const QColor& color : {settings.SelColor, settings.SelFontColor, settings.HlColor, settings.HlFontColor,
                                settings.MainColor, settings.MainFontColor, settings.AltColor})
        FUZZ_CHECK(IsSettingsColor(color));
}

// Every key of a section through every getter; the texts, for comparing after a save.
TSection ReadSection(const TIniFile& ini, const QString& section) {
    TSection values;
    for (const QString& key : ini.Keys(section)) {
        const bool readable = ini.ValueExists(section, key);
        const QString text = ini.ReadString(section, key, QString());
        ini.ReadInteger(section, key, -1);
        ini.ReadBool(section, key, true);
        // A colour read from the file is written back as a text that reads as the same colour.
        if (const std::optional<QColor> color = ColorText::FromText(text))
            FUZZ_CHECK(ColorText::FromText(ColorText::ToText(*color)) == color);
        values.insert(key, readable ? std::optional<QString>(text) : std::nullopt);
    }
    return values;
}

// The file folds the case of Latin letters only.
bool IsMain(const QString& section) {
    if (section.size() != MainSection.size())
        return false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const char16_t c = section.at(i).unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
        if (lower != MainSection.at(i).toLower().unicode())
            return false;
    }
    return true;
}

// Every section but Main, which a save rewrites, and but sections without keys: they carry nothing, and the
// nameless one is written without its "[]" line.
QMap<QString, TSection> OtherSections(const TIniFile& ini) {
    QMap<QString, TSection> sections;
    for (const QString& section : ini.Sections()) {
        const TSection values = ReadSection(ini, section);
        if (!IsMain(section) && !values.isEmpty())
            sections.insert(section, values);
    }
    return sections;
}

// Every section and key is still there, and every value that could be read is the same.
bool Kept(const QMap<QString, TSection>& before, const QMap<QString, TSection>& after) {
    if (before.keys() != after.keys())
        return false;
    for (auto section = before.begin(); section != before.end(); ++section) {
        const TSection saved = after.value(section.key());
        if (section->keys() != saved.keys())
            return false;
        for (auto key = section->begin(); key != section->end(); ++key)
            if (key->has_value() && saved.value(key.key()) != *key)
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = TFuzzFile::Write(data, size, QStringLiteral("config.ini"));
    std::optional<TIniFile> ini;
    try {
        ini.emplace(path);
    } catch (const EFileError&) {
        return 0;
    }
    const TSettings settings = ReadSettings(*ini);
    CheckSettings(settings);
    const QMap<QString, TSection> others = OtherSections(*ini);

    // Saving the settings rewrites the keys of Main only and reads back as the same settings.
    WriteSettings(settings, *ini);
    try {
        ini->Save();
    } catch (const EFileError&) {
        return 0;
    }
    const TIniFile saved(path);
    FUZZ_CHECK(ReadSettings(saved) == settings);
    FUZZ_CHECK(Kept(others, OtherSections(saved)));
    return 0;
}
