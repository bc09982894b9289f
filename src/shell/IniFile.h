#pragma once

#include <QString>
#include <QStringList>
#include <memory>

struct TIniData;

// One INI file held in memory: read on construction, changed by the Write calls, put back on disk by Save.
// Keys keep the letters they were written with (Cyrillic column titles stay plain UTF-8); section and key
// names match without regard to the case of Latin letters, as Windows INI files do. Values are trimmed.
class TIniFile {
public:
    // A missing file reads as empty. A file that exists but cannot be read, or is bigger than MaxFileSize, throws
    // EFileError, because a later Save would otherwise replace its sections by nothing.
    explicit TIniFile(QString path);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // The program writes a few kilobytes. The file is read at every activation of a list window, and a big one
    // would hold the window and take memory many times its size.
    static constexpr qint64 MaxFileSize = 256 * 1024;

    const QString& Path() const { return FPath; }

    bool ValueExists(const QString& section, const QString& key) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // The stored text, even when empty; the default only when the key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal, or hexadecimal after "$"; anything else gives the default.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // "1…" is true, any other non-empty text false, a missing or empty value the default.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // An existing key keeps its place in its section; a new key goes to the end of it.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Replaces the file as a whole through a temporary file, so a failed write leaves the old file intact.
    // Throws EFileError naming the path when the file cannot be written (its folder is never created).
    void Save() const;

private:
    QString FPath;
    std::unique_ptr<TIniData> FData;
};
