#include "FileBytes.h"
#include "TestRegistry.h"
#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "storage/TomeDate.h"
#include "storage/TomeError.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

using TSections = QMap<QString, QMap<QString, QString>>;

// The file folds the case of Latin letters only.
bool IsMain(const QString& section) {
    return section.size() == 4 && section.toLatin1().toLower() == "main";
}

// Every key with its value in every section but Main, which a save rewrites. A name that is not UTF-8 is listed
// changed and finds no value by it.
TSections OtherSections(const TIniFile& ini) {
    TSections sections;
    for (const QString& section : ini.Sections()) {
        if (IsMain(section))
            continue;
        for (const QString& key : ini.Keys(section))
            sections[section].insert(key, ini.ReadString(section, key, QStringLiteral("(имя не читается)")));
    }
    return sections;
}

// Saves the settings into the file as the settings window does.
void SaveInto(const QString& path, const TSettings& settings) {
    TIniFile ini(path);
    WriteSettings(settings, ini);
    ini.Save();
}

// The start of a config.ini as the program writes it, then lines of keys up to the size.
QByteArray ConfigOfSize(qsizetype size) {
    QByteArray text = "[Main]\r\nDateStyle=Month\r\n[MainFm]\r\n";
    for (int i = 0; text.size() < size; ++i)
        text += "Книга" + QByteArray::number(i) + "_width=100\r\n";
    // The last line is cut to make the size exact; it stays a key line without its line break.
    text.truncate(size);
    return text;
}

} // namespace

// config.ini files that made the program misread them or change them at each save, found by fuzzing the reading
// of config.ini (fuzz/config_ini.cpp), and files of hostile size.
class TestConfigFuzzInputs : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    QString Path() const { return FDir.filePath(QStringLiteral("config.ini")); }

private slots:
    void init() { QFile::remove(Path()); }

    void faultInputs_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const auto fuzzInput = [](const char* name) {
            return FileBytes::Read(QStringLiteral(TOMELOG_SOURCE_DIR "/tests/shell/data/fuzz/") + QLatin1String(name));
        };
        QTest::newRow("a section line without its ] keeps the keys below it, and saving does not grow it")
            << fuzzInput("unclosed-section-swallows-next-key.ini") << "Main"
            << "DateStyle"
            << "Month";
        QTest::newRow("written by hand: [BooksFm without its ]")
            << QByteArray("[Main]\nDateStyle=Month\n[BooksFm\nКнига_index=1\nКнига_width=50\n") << "BooksFm"
            << "Книга_width"
            << "50";
        QTest::newRow("a byte-order mark starting a line inside the file leaves its section a section")
            << fuzzInput("bom-at-line-start-moves-keys.ini") << "Xlity=0"
            << "SelCHlColor"
            << "$00F7DFE";
        QTest::newRow("an indented byte-order mark before a section line: not a key that a save turns into a section")
            << fuzzInput("indented-bom-hides-section.ini") << "BooksFm"
            << "Книга_width"
            << "120";
        QTest::newRow("written by hand: two files joined, the second with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[Main]\r\nDateStyle=Month\r\n\xEF\xBB\xBF[BooksFm]\r\nКнига_index=2\r\n")
            << "BooksFm"
            << "Книга_index"
            << "2";
    }

    // The key reads where the user put it, before and after saving; saving keeps every other section, reads back
    // as the same settings, and saving again does not change the file any more.
    void faultInputs() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY(!content.isEmpty());
        QVERIFY(FileBytes::Write(Path(), content));
        TSettings settings;
        TSections others;
        {
            const TIniFile ini(Path());
            QCOMPARE(ini.ReadString(section, key, QStringLiteral("<нет>")), value);
            settings = ReadSettings(ini);
            others = OtherSections(ini);
        }
        // The first save may still drop what carried nothing (an empty "[]" section); after it the file is settled.
        SaveInto(Path(), settings);
        SaveInto(Path(), settings);
        const QByteArray settled = FileBytes::Read(Path());
        SaveInto(Path(), settings);
        QCOMPARE(FileBytes::Read(Path()), settled);
        const TIniFile saved(Path());
        QCOMPARE(ReadSettings(saved), settings);
        QCOMPARE(OtherSections(saved), others);
        QCOMPARE(saved.ReadString(section, key, QStringLiteral("<нет>")), value);
    }

    void hostileSizes_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("256 KB, the most that is read") << TIniFile::MaxFileSize << false;
        QTest::newRow("one byte more is refused") << TIniFile::MaxFileSize + 1 << true;
        QTest::newRow("100 MB is refused without reading it") << qint64(100) * 1024 * 1024 << true;
    }

    // A file up to the limit is read; a bigger one is refused with a message naming the file, the settings in
    // memory stay as they were, and a save leaves the file alone.
    void hostileSizes() {
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        const QByteArray start = ConfigOfSize(qMin(size, TIniFile::MaxFileSize));
        QVERIFY(FileBytes::Write(Path(), start));
        // The rest as a hole in the file: the limit is on the size, whatever fills it.
        QVERIFY(QFile::resize(Path(), size));
        QCOMPARE(QFile(Path()).size(), size);
        Settings() = TSettings();
        if (!refused) {
            LoadSettingsFrom(Path());
            QCOMPARE(Settings().DateStyle, TSettings::DateStyleMonth);
            QCOMPARE(TIniFile(Path()).ReadString(QStringLiteral("MainFm"), QStringLiteral("Книга0_width"), QString()),
                     QStringLiteral("100"));
            return;
        }
        try {
            LoadSettingsFrom(Path());
            QFAIL("a file over the limit was read");
        } catch (const EFileError& e) {
            QVERIFY2(e.message().contains(Path()), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("слишком велик")), qPrintable(e.message()));
        }
        QCOMPARE(Settings(), TSettings());
        QVERIFY_THROWS_EXCEPTION(EFileError, SaveSettingsTo(Path()));
        QCOMPARE(QFile(Path()).size(), size);
    }

    void cleanup() {
        Settings() = TSettings();
        TTomeDate::SetDisplayStyle(TTomeDate::StyleFull);
    }
};

TOMELOG_REGISTER_TEST(TestConfigFuzzInputs)
#include "TestConfigFuzzInputs.moc"
