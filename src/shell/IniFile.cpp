#include "shell/IniFile.h"

#include "shell/SafeFile.h"

#include "storage/RegularFile.h"
#include "storage/TomeError.h"

#include <QFile>
#include <QRegularExpression>

// Debian's SimpleIni.h keeps its template bodies behind SI_IMPLEMENTATION; compiling them here spares
// linking the library. The wide-character converters would need ConvertUTF, and the char interface needs none.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

struct TIniData {
    CSimpleIniA Ini;
};

namespace {

QByteArray Utf8(const QString& text) {
    return text.toUtf8();
}

// A key that starts like a comment (the lists window's "#" column gives "#_index") or a section would not read
// back, so such keys are written after a backslash, which is dropped again when the key is read.
QByteArray KeyUtf8(const QString& key) {
    const bool marked = key.startsWith(QLatin1Char('#')) || key.startsWith(QLatin1Char(';')) ||
                        key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char('\\'));
    return marked ? QByteArray("\\") + key.toUtf8() : key.toUtf8();
}

QString KeyName(const char* stored) {
    const QString name = QString::fromUtf8(stored);
    return name.startsWith(QLatin1Char('\\')) ? name.mid(1) : name;
}

QStringList Names(const CSimpleIniA::TNamesDepend& entries, bool keys) {
    CSimpleIniA::TNamesDepend sorted = entries;
    sorted.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    for (const auto& entry : sorted) {
        names << (keys ? KeyName(entry.pItem) : QString::fromUtf8(entry.pItem));
    }
    return names;
}

// Earlier versions wrote such keys bare ("#_index=2"), which read back as comments and were written again below
// them at every save. A comment line shaped like a key with no blank before its "=" is one of those.
bool IsBareMarkedKey(QByteArrayView rest) {
    if (!rest.startsWith('#') && !rest.startsWith(';'))
        return false;
    const qsizetype equals = rest.indexOf('=');
    if (equals < 2)
        return false;
    for (qsizetype at = 1; at < equals; ++at)
        if (rest.at(at) == ' ' || rest.at(at) == '\t')
            return false;
    return true;
}

QByteArray ReadWhole(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (const QString refusal = RegularFile::Refusal(path); !refusal.isEmpty()) {
        throw EFileError(RegularFile::RefusalText(path, refusal));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFileError(QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(path, file.errorString()));
    }
    // One byte more than allowed tells a file that is too big, without reading all of it.
    QByteArray text = file.read(TIniFile::MaxFileSize + 1);
    if (text.size() > TIniFile::MaxFileSize) {
        throw EFileError(QStringLiteral("Файл «%1» слишком велик для файла настроек: больше %2 КБ")
                             .arg(path)
                             .arg(TIniFile::MaxFileSize / 1024));
    }
    return text;
}

// One line, its line break left out, as TidyLines wants it.
void AppendTidyLine(QByteArrayView line, QByteArray& tidy) {
    static const QByteArrayView bom("\xEF\xBB\xBF");
    // The indentation, without the marks in it.
    qsizetype first = 0;
    for (;;) {
        if (first < line.size() && (line.at(first) == ' ' || line.at(first) == '\t'))
            tidy.append(line.at(first++));
        else if (line.sliced(first).startsWith(bom))
            first += bom.size();
        else
            break;
    }
    const QByteArrayView rest = line.sliced(first);
    if (IsBareMarkedKey(rest))
        tidy.append('\\');
    tidy.append(rest);
    if (rest.startsWith('[') && !rest.contains(']'))
        tidy.append(']');
}

// Two things a hand-edited file may hold that the parser would misread, mended line by line before parsing:
// - a byte-order mark at the start of a line, indented or not (files joined one after another): the parser skips
//   one only at the very start of the file and would take "\xEF\xBB\xBF[Section]" for a key, so the section's keys
//   would join the one above; the mark is dropped, as an editor shows nothing there;
// - a key of an earlier version that starts with "#" or ";" (IsBareMarkedKey): it is read as the key it was;
// - a section line whose "]" is missing: the parser would leave the section name unterminated, the next key would
//   become part of it, and every save would write the name over one more line. The user meant a section, so the
//   bracket is closed at the end of the line.
QByteArray TidyLines(const QByteArray& text) {
    const auto newLine = [](char c) { return c == '\n' || c == '\r'; };
    QByteArray tidy;
    tidy.reserve(text.size());
    for (qsizetype pos = 0; pos < text.size();) {
        qsizetype end = pos;
        while (end < text.size() && !newLine(text.at(end)))
            ++end;
        AppendTidyLine(QByteArrayView(text.constData() + pos, end - pos), tidy);
        if (end < text.size())
            tidy.append(text.at(end));
        pos = end + 1;
    }
    return tidy;
}

[[noreturn]] void ThrowWriteError(const QString& path, const QString& reason) {
    throw EFileError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, reason));
}

} // namespace

TIniFile::TIniFile(QString path) : FPath(std::move(path)), FData(std::make_unique<TIniData>()) {
    CSimpleIniA& ini = FData->Ini;
    ini.SetUnicode(true);
    // "key=value" without blanks around "=", as the program has always written the file.
    ini.SetSpaces(false);
    const QByteArray text = TidyLines(ReadWhole(FPath));
    if (ini.LoadData(text.constData(), size_t(text.size())) < 0) {
        throw EFileError(QStringLiteral("Не удалось разобрать файл «%1»").arg(FPath));
    }
}

TIniFile::~TIniFile() = default;

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return FData->Ini.GetValue(Utf8(section).constData(), KeyUtf8(key).constData()) != nullptr;
}

QStringList TIniFile::Sections() const {
    CSimpleIniA::TNamesDepend sections;
    FData->Ini.GetAllSections(sections);
    return Names(sections, false);
}

QStringList TIniFile::Keys(const QString& section) const {
    CSimpleIniA::TNamesDepend keys;
    FData->Ini.GetAllKeys(Utf8(section).constData(), keys);
    return Names(keys, true);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const char* value = FData->Ini.GetValue(Utf8(section).constData(), KeyUtf8(key).constData());
    return value ? QString::fromUtf8(value) : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    static const QRegularExpression hex(QStringLiteral("^\\$[0-9A-Fa-f]{1,8}$"));
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    if (decimal.match(text).hasMatch()) {
        const int value = text.toInt(&ok, 10);
        return ok ? value : def;
    }
    if (hex.match(text).hasMatch()) {
        // Eight hex digits are a 32-bit pattern, so "$FFFFFFFF" is −1 as it was for the original program.
        const quint32 value = text.mid(1).toUInt(&ok, 16);
        return ok ? int(value) : def;
    }
    return def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    const QString text = ReadString(section, key, QString());
    return text.isEmpty() ? def : text.front() == QLatin1Char('1');
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    FData->Ini.SetValue(Utf8(section).constData(), KeyUtf8(key).constData(), Utf8(value).constData());
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::Save() const {
    std::string text;
    if (FData->Ini.Save(text, false) < 0) {
        ThrowWriteError(FPath, QStringLiteral("ошибка формирования текста"));
    }
    TSafeFile::Write(FPath, QByteArray::fromStdString(text));
}
