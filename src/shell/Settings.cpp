#include "shell/Settings.h"

#include "shell/ColorText.h"
#include "shell/DataFolder.h"
#include "shell/IniFile.h"
#include "storage/TomeDate.h"

#include <array>

namespace {

const QString MainSection = QStringLiteral("Main");
const QString DateStyleKey = QStringLiteral("DateStyle");
const QString BackupsKeepKey = QStringLiteral("BackupsKeep");
const QString FullText = QStringLiteral("Full");
const QString MonthText = QStringLiteral("Month");

struct TFlagKey {
    const char* Key;
    int Bit;
};

constexpr std::array<TFlagKey, 3> FlagKeys{{
    {"RememberPos", TSettings::RememberPos},
    {"RememberWidth", TSettings::RememberWidth},
    {"RememberVisibility", TSettings::RememberVisibility},
}};

struct TColorKey {
    const char* Key;
    QColor TSettings::*Member;
};

// In the order the keys are read and written.
constexpr std::array<TColorKey, 7> ColorKeys{{
    {"SelColor", &TSettings::SelColor},
    {"SelFontColor", &TSettings::SelFontColor},
    {"HlColor", &TSettings::HlColor},
    {"HlFontColor", &TSettings::HlFontColor},
    {"MainColor", &TSettings::MainColor},
    {"MainFontColor", &TSettings::MainFontColor},
    {"AltColor", &TSettings::AltColor},
}};

int ReadDateStyle(const TIniFile& ini) {
    // Exact words only: "month" is not a style and leaves full dates.
    const QString text = ini.ReadString(MainSection, DateStyleKey, FullText);
    return text == MonthText ? TSettings::DateStyleMonth : TSettings::DateStyleFull;
}

int ReadRemember(const TIniFile& ini) {
    int flags = 0;
    for (const auto& flag : FlagKeys) {
        if (ini.ReadBool(MainSection, QLatin1String(flag.Key), false)) {
            flags |= flag.Bit;
        }
    }
    return flags;
}

// A text that is neither a colour name nor a number keeps the key's default rather than turning black.
void ReadColors(const TIniFile& ini, TSettings& settings) {
    const TSettings defaults;
    for (const auto& color : ColorKeys) {
        const QColor& def = defaults.*color.Member;
        const QString text = ini.ReadString(MainSection, QLatin1String(color.Key), ColorText::ToText(def));
        settings.*color.Member = ColorText::FromText(text).value_or(def);
    }
}

} // namespace

TSettings& Settings() {
    static TSettings settings;
    return settings;
}

TSettings ReadSettings(const TIniFile& ini) {
    TSettings settings;
    settings.DateStyle = ReadDateStyle(ini);
    settings.Remember = ReadRemember(ini);
    ReadColors(ini, settings);
    // A hand-edited value out of range keeps the default rather than deleting every copy or keeping thousands.
    const int keep = ini.ReadInteger(MainSection, BackupsKeepKey, settings.BackupsKeep);
    if (keep >= 0 && keep <= TSettings::BackupsKeepMax)
        settings.BackupsKeep = keep;
    return settings;
}

void WriteSettings(const TSettings& settings, TIniFile& ini) {
    const bool month = settings.DateStyle == TSettings::DateStyleMonth;
    ini.WriteString(MainSection, DateStyleKey, month ? MonthText : FullText);
    for (const auto& flag : FlagKeys) {
        ini.WriteBool(MainSection, QLatin1String(flag.Key), (settings.Remember & flag.Bit) != 0);
    }
    for (const auto& color : ColorKeys) {
        ini.WriteString(MainSection, QLatin1String(color.Key), ColorText::ToText(settings.*color.Member));
    }
    ini.WriteInteger(MainSection, BackupsKeepKey, settings.BackupsKeep);
}

void LoadSettingsFrom(const QString& iniPath) {
    const TIniFile ini(iniPath);
    Settings() = ReadSettings(ini);
    TTomeDate::SetDisplayStyle(Settings().DateStyle);
}

void SaveSettingsTo(const QString& iniPath) {
    // Read the file again so that sections written since start-up (the grids' layouts) are kept.
    TIniFile ini(iniPath);
    WriteSettings(Settings(), ini);
    ini.Save();
}

void LoadSettings() {
    DataFolder::MoveToDataFolder();
    LoadSettingsFrom(DataFolder::ConfigPath());
}

void SaveSettings() {
    SaveSettingsTo(DataFolder::ConfigPath());
}
