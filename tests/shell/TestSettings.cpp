/*
 * Tests the shared TSettings reached through Settings(). LoadSettings and LoadSettingsFrom fill
 * it, and SaveSettings and SaveSettingsTo store it through TIniFile. init gives each slot a
 * temporary folder and fills the settings with Unusual values, so a load that skips a key leaves a
 * visible mismatch. cleanup restores the working folder, DataFolder's executable folder, default
 * settings and the date style, since all four are process-wide. Loads are checked key by key,
 * saves for exact bytes, key order and kept sections, and failures for EFileError with the old
 * file intact.
 */
#include "FileBytes.h"
#include "TestRegistry.h"
#include "shell/DataFolder.h"
#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "storage/TomeDate.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Far from every default, so that a load that keeps old values or ignores a key shows.
TSettings Unusual() {
    TSettings settings;
    settings.DateStyle = TSettings::DateStyleMonth;
    settings.Remember = TSettings::RememberPos | TSettings::RememberVisibility;
    // Every colour differs from the defaults listed in defaultsWithoutFile, and Remember leaves
    // RememberWidth out, so a value lost or added by a load shows.
    settings.SelColor = QColor(1, 2, 3);
    settings.SelFontColor = QColor(255, 0, 0);
    settings.HlColor = QColor(10, 20, 30);
    settings.HlFontColor = QColor(0, 0, 128);
    settings.MainColor = QColor(192, 192, 192);
    settings.MainFontColor = QColor(40, 50, 60);
    settings.AltColor = QColor(255, 255, 0);
    return settings;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaultsWithoutFile();
    void dateStyle_data();
    void dateStyle();
    void rememberFlags_data();
    void rememberFlags();
    void colors_data();
    void colors();
    void backupsKeep_data();
    void backupsKeep();
    void loadMovesIntoDataAndReadsConfigBesideExecutable();
    void saveWritesMainInOrder();
    void saveThenLoadRoundTrip();
    void saveKeepsOtherSections();
    void saveWithoutDataFolderThrows();
    void failedSaveKeepsOldFile();

private:
    void LoadMain(const QByteArray& lines);

    std::unique_ptr<QTemporaryDir> FDir;
    QString FPath;
    QString FSavedCurrent;
};

void TestSettings::init() {
    FSavedCurrent = QDir::currentPath();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FPath = FDir->filePath(QStringLiteral("config.ini"));
    // Assigning through Settings() replaces the shared settings that every load and save below
    // works on.
    Settings() = Unusual();
}

void TestSettings::cleanup() {
    QDir::setCurrent(FSavedCurrent);
    DataFolder::SetExecutableFolderForTests(QString());
    Settings() = TSettings();
    TTomeDate::SetDisplayStyle(TTomeDate::StyleFull);
    FDir.reset();
}

void TestSettings::LoadMain(const QByteArray& lines) {
    // Rows give only the lines under [Main]; the header is added here.
    QVERIFY(FileBytes::Write(FPath, "[Main]\n" + lines));
    LoadSettingsFrom(FPath);
}

void TestSettings::defaultsWithoutFile() {
    const QString exe = FDir->path();
    // A Data folder with no config.ini in it, so LoadSettings finds nothing to read.
    QVERIFY(QDir(exe).mkdir(QStringLiteral("Data")));
    DataFolder::SetExecutableFolderForTests(exe);
    QVERIFY(QDir::setCurrent(exe));
    // Set to Month first, so the check below proves that a load without a file resets the date
    // helper to Full.
    TTomeDate::SetDisplayStyle(TTomeDate::StyleMonth);

    LoadSettings();

    const TSettings& s = Settings();
    QCOMPARE(s.DateStyle, 0);
    QCOMPARE(s.Remember, 0);
    QCOMPARE(s.SelColor, QColor(120, 118, 220));
    QCOMPARE(s.SelFontColor, QColor(255, 255, 255));
    QCOMPARE(s.HlColor, QColor(224, 223, 247));
    QCOMPARE(s.HlFontColor, QColor(0, 0, 0));
    QCOMPARE(s.MainColor, QColor(255, 255, 255));
    QCOMPARE(s.MainFontColor, QColor(0, 0, 0));
    QCOMPARE(s.AltColor, QColor(243, 243, 254));
    QCOMPARE(TTomeDate::DisplayStyle(), int(TTomeDate::StyleFull));
    // Loading without a file does not create one.
    QVERIFY(!QFile::exists(exe + u"/Data/config.ini"_s));
}

void TestSettings::dateStyle_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("style");
    QTest::newRow("Month") << QByteArray("DateStyle=Month\n") << 1;
    QTest::newRow("Full") << QByteArray("DateStyle=Full\n") << 0;
    // Only the exact value Month selects 1; month, MONTH, Monthly and 1 all give Full (0).
    QTest::newRow("month in lower case") << QByteArray("DateStyle=month\n") << 0;
    QTest::newRow("MONTH") << QByteArray("DateStyle=MONTH\n") << 0;
    QTest::newRow("other word") << QByteArray("DateStyle=Monthly\n") << 0;
    QTest::newRow("number") << QByteArray("DateStyle=1\n") << 0;
    QTest::newRow("empty") << QByteArray("DateStyle=\n") << 0;
    QTest::newRow("missing") << QByteArray("RememberPos=1\n") << 0;
    // The key name, unlike the value, matches without Latin case.
    QTest::newRow("key name in other case") << QByteArray("datestyle=Month\n") << 1;
}

// The style read also reaches the date helper, which shows every date of the program.
void TestSettings::dateStyle() {
    QFETCH(QByteArray, lines);
    QFETCH(int, style);
    // Starts from the opposite style (1 - style), so a match below can only come from the load.
    TTomeDate::SetDisplayStyle(1 - style);
    LoadMain(lines);
    QCOMPARE(Settings().DateStyle, style);
    QCOMPARE(TTomeDate::DisplayStyle(), style);
}

void TestSettings::rememberFlags_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("flags");
    // RememberPos, RememberWidth and RememberVisibility add 1, 2 and 4 to Remember.
    QTest::newRow("order only") << QByteArray("RememberPos=1\nRememberWidth=0\nRememberVisibility=0\n") << 1;
    QTest::newRow("width only") << QByteArray("RememberWidth=1\n") << 2;
    QTest::newRow("visibility only") << QByteArray("RememberVisibility=1\n") << 4;
    QTest::newRow("all") << QByteArray("RememberPos=1\nRememberWidth=1\nRememberVisibility=1\n") << 7;
    // The first-character rule of ReadBool holds: "true" is false and "1yes" is true.
    QTest::newRow("true as a word is false") << QByteArray("RememberPos=true\nRememberWidth=1\n") << 2;
    QTest::newRow("first character 1 is true") << QByteArray("RememberVisibility=1yes\n") << 4;
    // Empty values fall to each flag's default, which is off.
    QTest::newRow("empty is the default") << QByteArray("RememberPos=\nRememberWidth=\n") << 0;
}

void TestSettings::rememberFlags() {
    QFETCH(QByteArray, lines);
    QFETCH(int, flags);
    LoadMain(lines);
    QCOMPARE(Settings().Remember, flags);
}

void TestSettings::backupsKeep_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("keep");
    QTest::newRow("missing") << QByteArray("DateStyle=Full\n") << 20;
    QTest::newRow("five") << QByteArray("BackupsKeep=5\n") << 5;
    QTest::newRow("off") << QByteArray("BackupsKeep=0\n") << 0;
    // 1000 is the largest value kept; 1001 already falls back to 20.
    QTest::newRow("largest") << QByteArray("BackupsKeep=1000\n") << 1000;
    // Out of range or no number: the default, never "remove every copy".
    QTest::newRow("negative") << QByteArray("BackupsKeep=-3\n") << 20;
    QTest::newRow("too many") << QByteArray("BackupsKeep=1001\n") << 20;
    QTest::newRow("word") << QByteArray("BackupsKeep=many\n") << 20;
}

void TestSettings::backupsKeep() {
    QFETCH(QByteArray, lines);
    // 7 is neither a row's result nor the default, so every row shows a value set by the load.
    Settings().BackupsKeep = 7;
    LoadMain(lines);
    QTEST(Settings().BackupsKeep, "keep");
}

void TestSettings::colors_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QColor>("sel");
    QTest::addColumn<QColor>("alt");
    const QColor sel(120, 118, 220);
    const QColor alt(243, 243, 254);
    QTest::newRow("names") << QByteArray("SelColor=clWhite\nAltColor=clRed\n") << QColor(Qt::white) << QColor(Qt::red);
    // A $ value is read as 00BBGGRR: $00010203 gives red 3, green 2, blue 1, and $00FEF3F3 gives
    // 243, 243, 254, which equals the AltColor default.
    QTest::newRow("hex") << QByteArray("SelColor=$00010203\nAltColor=$00FEF3F3\n") << QColor(3, 2, 1) << alt;
    // Decimal follows the same byte order: 255 is the low byte, red; 65280 is 0xFF00, green.
    QTest::newRow("decimal") << QByteArray("SelColor=255\nAltColor=65280\n") << QColor(255, 0, 0) << QColor(0, 255, 0);
    QTest::newRow("garbage falls back") << QByteArray("SelColor=purple\nAltColor=$XYZ\n") << sel << alt;
    QTest::newRow("empty falls back") << QByteArray("SelColor=\nAltColor=\n") << sel << alt;
    // A value with its high byte set, and a name outside the accepted set such as clBtnFace, falls
    // back to the default.
    QTest::newRow("system colour falls back") << QByteArray("SelColor=$8000000D\nAltColor=clBtnFace\n") << sel << alt;
    QTest::newRow("missing") << QByteArray("DateStyle=Full\n") << sel << alt;
}

// The two keys stand for all seven: each has a default that is not a named colour.
void TestSettings::colors() {
    QFETCH(QByteArray, lines);
    QFETCH(QColor, sel);
    QFETCH(QColor, alt);
    LoadMain(lines);
    QCOMPARE(Settings().SelColor, sel);
    QCOMPARE(Settings().AltColor, alt);
    // No row mentions MainColor, so it must be default white, not init's grey: a load resets every
    // key it does not find.
    QCOMPARE(Settings().MainColor, QColor(Qt::white));
}

// A shortcut may start the program in another folder that has its own Data: the working folder moves into
// that Data, but config.ini is still the one beside the executable.
void TestSettings::loadMovesIntoDataAndReadsConfigBesideExecutable() {
    // canonicalFilePath resolves links in the temporary path, so it can be compared with
    // QDir::currentPath below.
    const QString root = QFileInfo(FDir->path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(root + u"/start/Data"_s));
    QVERIFY(QDir().mkpath(root + u"/exe/Data"_s));
    QVERIFY(FileBytes::Write(root + u"/start/Data/config.ini"_s, "[Main]\nDateStyle=Full\nRememberPos=0\n"));
    QVERIFY(FileBytes::Write(root + u"/exe/Data/config.ini"_s, "[Main]\nDateStyle=Month\nRememberPos=1\n"));
    DataFolder::SetExecutableFolderForTests(root + u"/exe"_s);
    QVERIFY(QDir::setCurrent(root + u"/start"_s));
    Settings() = TSettings();

    LoadSettings();

    // The working folder becomes the start folder's Data, while the values 1 and 1 come from
    // exe/Data/config.ini, not from start/Data.
    QCOMPARE(QDir::currentPath(), root + u"/start/Data"_s);
    QCOMPARE(Settings().DateStyle, 1);
    QCOMPARE(Settings().Remember, 1);
}

void TestSettings::saveWritesMainInOrder() {
    Settings() = TSettings();
    Settings().DateStyle = TSettings::DateStyleMonth;
    Settings().Remember = TSettings::RememberWidth | TSettings::RememberVisibility;
    Settings().HlFontColor = QColor(1, 2, 3);
    SaveSettingsTo(FPath);
    // The exact bytes fix key order and colour format. Colours equal to a named colour are written
    // by name, others as $00BBGGRR; for example SelColor (120,118,220) becomes $00DC7678 and
    // HlFontColor (1,2,3) becomes $00030201.
    QCOMPARE(FileBytes::Read(FPath), QByteArray("[Main]\n"
                                                "DateStyle=Month\n"
                                                "RememberPos=0\n"
                                                "RememberWidth=1\n"
                                                "RememberVisibility=1\n"
                                                "SelColor=$00DC7678\n"
                                                "SelFontColor=clWhite\n"
                                                "HlColor=$00F7DFE0\n"
                                                "HlFontColor=$00030201\n"
                                                "MainColor=clWhite\n"
                                                "MainFontColor=clBlack\n"
                                                "AltColor=$00FEF3F3\n"
                                                "BackupsKeep=20\n"));
}

void TestSettings::saveThenLoadRoundTrip() {
    // Saves the Unusual values set by init and reloads them over defaults; == then compares every
    // field.
    SaveSettingsTo(FPath);
    Settings() = TSettings();
    LoadSettingsFrom(FPath);
    QVERIFY(Settings() == Unusual());
}

// The grids' sections, their Cyrillic keys and keys of Main that are not settings stay as they were.
void TestSettings::saveKeepsOtherSections() {
    const QByteArray mainFm("[MainFm]\nКнига_visible=1\nКнига_index=2\nКнига_width=150\n");
    const QByteArray booksFm("[BooksFm]\nАвтор_visible=0\nАвтор_index=0\nАвтор_width=-1\n");
    // Main sits between two grid sections and holds Extra, a key that is not a setting.
    QVERIFY(FileBytes::Write(FPath, mainFm + "\n[Main]\nDateStyle=Full\nExtra=keep me\nAltColor=clRed\n\n" + booksFm));

    SaveSettingsTo(FPath);

    const QByteArray bytes = FileBytes::Read(FPath);
    QVERIFY2(bytes.startsWith(mainFm), bytes.constData());
    QVERIFY2(bytes.endsWith(booksFm), bytes.constData());
    QVERIFY2(bytes.contains("DateStyle=Month\n"), bytes.constData());
    QVERIFY2(bytes.contains("Extra=keep me\n"), bytes.constData());
    // init's yellow AltColor replaces the clRed that the file held.
    QVERIFY2(bytes.contains("AltColor=clYellow\n"), bytes.constData());
    QVERIFY2(!bytes.contains("AltColor=clRed"), bytes.constData());
    const TIniFile ini(FPath);
    QCOMPARE(ini.Sections(), (QStringList{u"MainFm"_s, u"Main"_s, u"BooksFm"_s}));
    // Thirteen keys: the twelve SaveSettingsTo writes, plus Extra.
    QCOMPARE(ini.Keys(u"Main"_s).size(), 13);
    QCOMPARE(ini.ReadInteger(u"MainFm"_s, u"Книга_width"_s, 0), 150);
}

void TestSettings::saveWithoutDataFolderThrows() {
    // The executable folder has no Data in it, so SaveSettings has nowhere to write. The error
    // names DataFolder::ConfigPath(), and no Data folder is made.
    DataFolder::SetExecutableFolderForTests(FDir->path());
    try {
        SaveSettings();
        QFAIL("SaveSettings without a Data folder did not throw");
    } catch (const EFileError& error) {
        QVERIFY2(error.message().contains(DataFolder::ConfigPath()), qPrintable(error.message()));
    }
    QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("Data"))));
}

// A name at the file system's length limit leaves no room for the temporary file beside it: the write
// fails while the old file exists, and the old file must come through whole.
void TestSettings::failedSaveKeepsOldFile() {
    // A name of 255 characters, still short enough for the old file itself to be created.
    const QString path = FDir->filePath(QString(255, QLatin1Char('c')));
    const QByteArray old("[Main]\nDateStyle=Full\n\n[MainFm]\nКнига_index=2\n");
    QVERIFY(FileBytes::Write(path, old));
    QVERIFY_THROWS_EXCEPTION(EFileError, SaveSettingsTo(path));
    QCOMPARE(FileBytes::Read(path), old);
}

TOMELOG_REGISTER_TEST(TestSettings)
#include "TestSettings.moc"
