#pragma once

#include <QColor>
#include <QString>

class TIniFile;

// The user's settings, section Main of config.ini. One set for the whole process (Settings()); LoadSettings
// fills it at start-up and the settings window changes it and calls SaveSettings.
struct TSettings {
    // Values of DateStyle.
    static constexpr int DateStyleFull = 0;
    static constexpr int DateStyleMonth = 1;
    // Bits of Remember.
    static constexpr int RememberPos = 1;
    static constexpr int RememberWidth = 2;
    static constexpr int RememberVisibility = 4;

    int DateStyle = DateStyleFull;
    int Remember = 0;
    QColor SelColor{120, 118, 220};
    QColor SelFontColor{Qt::white};
    QColor HlColor{224, 223, 247};
    QColor HlFontColor{Qt::black};
    QColor MainColor{Qt::white};
    QColor MainFontColor{Qt::black};
    QColor AltColor{243, 243, 254};
    // How many backup copies to keep; 0 turns the automatic ones off.
    static constexpr int BackupsKeepMax = 1000;
    int BackupsKeep = 20;

    bool operator==(const TSettings&) const = default;
};

TSettings& Settings();

// Moves the working folder into Data first, then reads DataFolder::ConfigPath() into Settings(). A missing
// file, section or key gives the defaults.
void LoadSettings();
// Writes Settings() into DataFolder::ConfigPath(); throws EFileError when the file cannot be written.
void SaveSettings();

// The same without the move into Data, for a given file.
void LoadSettingsFrom(const QString& iniPath);
void SaveSettingsTo(const QString& iniPath);

// The section Main of an open file, for callers that hold a TIniFile already.
TSettings ReadSettings(const TIniFile& ini);
void WriteSettings(const TSettings& settings, TIniFile& ini);
