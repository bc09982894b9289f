/*
 * Exercises TIniFile against real files in a fresh temporary folder per test slot. Files are laid
 * down byte for byte with FileBytes::Write and checked with FileBytes::Read. Reads are tested for
 * trimming, Latin-case-insensitive names, first-character booleans and $hex integers. Writes are
 * tested for where lines land and how Save rewrites the file. Failures use TFileSizeLimit to make
 * a save overflow, and a FIFO or device link to make loading refuse the file with a Russian
 * message naming it.
 */
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "TestRegistry.h"
#include "shell/IniFile.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void missingFileReadsDefaults();
    void readString_data();
    void readString();
    void readBool_data();
    void readBool();
    void readInteger_data();
    void readInteger();
    void namesMatchWithoutLatinCase();
    void writesInPlaceAndAppends();
    void savesCyrillicKeysAsUtf8();
    void writeTypes();
    void saveIntoMissingFolderThrows();
    void failedWriteKeepsTheOldFile();
    void keysReadBackExactly_data();
    void keysReadBackExactly();
    void earlierBareKeysReadAndStopGrowing();
    void failedWriteSaysWhy();
    void specialFileIsRefused_data();
    void specialFileIsRefused();
    void savedFileModeFollowsUmask_data();
    void savedFileModeFollowsUmask();

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QString FPath;
};

// Each slot gets its own QTemporaryDir. The ini file itself is not created here, which
// missingFileReadsDefaults relies on.
void TestIniFile::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FPath = FDir->filePath(QStringLiteral("config.ini"));
}

void TestIniFile::missingFileReadsDefaults() {
    // Constructing on a missing path is not an error: every read returns its default, and nothing
    // is written until Save.
    const TIniFile ini(FPath);
    QCOMPARE(ini.ReadString(u"Main"_s, u"DateStyle"_s, u"Full"_s), u"Full"_s);
    QCOMPARE(ini.ReadInteger(u"Main"_s, u"X"_s, -7), -7);
    QCOMPARE(ini.ReadBool(u"Main"_s, u"Y"_s, true), true);
    QVERIFY(ini.Sections().isEmpty());
    QVERIFY(!QFile::exists(FPath));
}

// Stored text comes back as it is (trimmed); only a missing key falls back to the default.
void TestIniFile::readString_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QByteArray("[S]\nk=abc\n") << "abc";
    QTest::newRow("empty value is not the default") << QByteArray("[S]\nk=\n") << "";
    // Only blanks around the key and around the value are dropped; the inner blank of "a b" stays.
    QTest::newRow("blanks around are trimmed") << QByteArray("[S]\nk =  a b  \n") << "a b";
    QTest::newRow("windows line ends") << QByteArray("[S]\r\nk=abc\r\n") << "abc";
    QTest::newRow("utf-8 value") << QByteArray("[S]\nk=Книга\n") << "Книга";
    QTest::newRow("missing key") << QByteArray("[S]\nother=1\n") << "def";
    QTest::newRow("key in another section") << QByteArray("[T]\nk=abc\n") << "def";
}

void TestIniFile::readString() {
    QFETCH(QByteArray, file);
    QFETCH(QString, value);
    QVERIFY(FileBytes::Write(FPath, file));
    QCOMPARE(TIniFile(FPath).ReadString(u"S"_s, u"k"_s, u"def"_s), value);
}

void TestIniFile::readBool_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("value");
    QTest::newRow("1") << QByteArray("k=1") << false << true;
    // ReadBool looks at the first character only. "10" starts with '1' and is true, while "true"
    // and "yes" read false whatever the default.
    QTest::newRow("only the first character counts") << QByteArray("k=10") << false << true;
    QTest::newRow("0") << QByteArray("k=0") << true << false;
    QTest::newRow("the word true is false") << QByteArray("k=true") << true << false;
    QTest::newRow("any other text is false") << QByteArray("k=yes") << true << false;
    // An empty value falls back to the default, unlike ReadString, which returns the empty text as
    // stored.
    QTest::newRow("empty gives default true") << QByteArray("k=") << true << true;
    QTest::newRow("empty gives default false") << QByteArray("k=") << false << false;
    QTest::newRow("missing gives default true") << QByteArray("other=0") << true << true;
}

void TestIniFile::readBool() {
    QFETCH(QByteArray, line);
    QFETCH(bool, def);
    QFETCH(bool, value);
    // Rows hold one line each; the [S] header and the final newline are added here.
    QVERIFY(FileBytes::Write(FPath, "[S]\n" + line + "\n"));
    QCOMPARE(TIniFile(FPath).ReadBool(u"S"_s, u"k"_s, def), value);
}

void TestIniFile::readInteger_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << QByteArray("k=42") << 42;
    QTest::newRow("negative") << QByteArray("k=-1") << -1;
    QTest::newRow("hex after $") << QByteArray("k=$1F") << 31;
    // After $ the digits are taken as 32 bits: FFFFFFFF comes back as the int -1.
    QTest::newRow("eight hex digits wrap") << QByteArray("k=$FFFFFFFF") << -1;
    QTest::newRow("word gives default") << QByteArray("k=abc") << 99;
    QTest::newRow("fraction gives default") << QByteArray("k=12.5") << 99;
    // Eleven decimal digits exceed the int range; the value is rejected and the default 99
    // returned, not wrapped.
    QTest::newRow("beyond 32 bits gives default") << QByteArray("k=99999999999") << 99;
    QTest::newRow("empty gives default") << QByteArray("k=") << 99;
    QTest::newRow("missing gives default") << QByteArray("other=1") << 99;
}

void TestIniFile::readInteger() {
    QFETCH(QByteArray, line);
    QFETCH(int, value);
    QVERIFY(FileBytes::Write(FPath, "[S]\n" + line + "\n"));
    QCOMPARE(TIniFile(FPath).ReadInteger(u"S"_s, u"k"_s, 99), value);
}

void TestIniFile::namesMatchWithoutLatinCase() {
    QVERIFY(FileBytes::Write(FPath, "[MainFm]\nBook_Width=120\n"));
    TIniFile ini(FPath);
    QCOMPARE(ini.ReadInteger(u"mainfm"_s, u"book_width"_s, -1), 120);
    // Written with upper-case names, the value lands on the existing key. Keys still reports the
    // spelling stored in the file, so no duplicate key is added.
    ini.WriteInteger(u"MAINFM"_s, u"BOOK_WIDTH"_s, 80);
    QCOMPARE(ini.Keys(u"MainFm"_s), QStringList{u"Book_Width"_s});
    QCOMPARE(ini.ReadInteger(u"MainFm"_s, u"Book_Width"_s, -1), 80);
}

// An existing key is changed where it stands; a new key is added at the end of its section, a new section
// at the end of the file.
void TestIniFile::writesInPlaceAndAppends() {
    QVERIFY(FileBytes::Write(FPath, "[A]\na=1\nb=2\n\n[B]\nx=9\n"));
    TIniFile ini(FPath);
    ini.WriteString(u"A"_s, u"a"_s, u"5"_s);
    ini.WriteString(u"A"_s, u"c"_s, u"3"_s);
    ini.WriteString(u"C"_s, u"z"_s, u"0"_s);
    ini.Save();
    // The exact bytes fix the layout: a=5 stays first, c=3 follows b=2, and two empty lines stand
    // before both [B] and the new [C].
    QCOMPARE(FileBytes::Read(FPath), QByteArray("[A]\na=5\nb=2\nc=3\n\n\n[B]\nx=9\n\n\n[C]\nz=0\n"));
}

void TestIniFile::savesCyrillicKeysAsUtf8() {
    QVERIFY(FileBytes::Write(FPath, "[MainFm]\nКнига_index=2\nКнига_width=150\n"));
    TIniFile ini(FPath);
    ini.WriteBool(u"MainFm"_s, u"Автор_visible"_s, false);
    ini.Save();
    const QByteArray bytes = FileBytes::Read(FPath);
    QVERIFY2(bytes.contains("Книга_index=2\n"), bytes.constData());
    QVERIFY2(bytes.contains("Книга_width=150\n"), bytes.constData());
    QVERIFY2(bytes.contains("Автор_visible=0\n"), bytes.constData());
    // No '%' in the file: Cyrillic key names are stored as raw UTF-8, not escaped.
    QVERIFY2(!bytes.contains('%'), bytes.constData());
    const TIniFile reread(FPath);
    // Read back, the keys keep file order with the new one last.
    QCOMPARE(reread.Keys(u"MainFm"_s), (QStringList{u"Книга_index"_s, u"Книга_width"_s, u"Автор_visible"_s}));
}

void TestIniFile::writeTypes() {
    TIniFile ini(FPath);
    ini.WriteInteger(u"S"_s, u"i"_s, -1);
    ini.WriteBool(u"S"_s, u"t"_s, true);
    ini.WriteBool(u"S"_s, u"f"_s, false);
    ini.WriteString(u"S"_s, u"s"_s, u""_s);
    ini.Save();
    // Booleans are written as 1 and 0, and an empty string still writes its key line.
    QCOMPARE(FileBytes::Read(FPath), QByteArray("[S]\ni=-1\nt=1\nf=0\ns=\n"));
    // ValueExists is true for the empty value s, so presence of a key is separate from its
    // content.
    QVERIFY(TIniFile(FPath).ValueExists(u"S"_s, u"s"_s));
    QVERIFY(!TIniFile(FPath).ValueExists(u"S"_s, u"none"_s));
}

void TestIniFile::saveIntoMissingFolderThrows() {
    const QString path = FDir->filePath(QStringLiteral("Data/config.ini"));
    TIniFile ini(path);
    ini.WriteString(u"Main"_s, u"DateStyle"_s, u"Month"_s);
    try {
        ini.Save();
        QFAIL("Save into a missing folder did not throw");
    } catch (const EFileError& error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    }
    // Save does not create the missing Data folder; it throws EFileError whose message holds the
    // full path.
    QVERIFY(!QDir(FDir->filePath(QStringLiteral("Data"))).exists());
}

// A disk that fills up while the file is written: the old file stays whole and the failure is raised.
void TestIniFile::failedWriteKeepsTheOldFile() {
    const QByteArray old("[Main]\nDateStyle=Full\n");
    QVERIFY(FileBytes::Write(FPath, old));
    TIniFile ini(FPath);
    // 200 keys make the saved file far larger than the 512-byte limit set below, so the write
    // cannot finish.
    for (int i = 0; i < 200; ++i)
        ini.WriteInteger(QStringLiteral("BooksFm"), QStringLiteral("Книга_%1_width").arg(i), i);
    {
        // The limit lasts only for this block, so the read-back below is not limited.
        TFileSizeLimit full(512);
        QVERIFY_THROWS_EXCEPTION(EFileError, ini.Save());
    }
    QCOMPARE(FileBytes::Read(FPath), old);
    // Only config.ini is left in the folder: no temporary file from the failed save remains beside
    // it.
    QCOMPARE(QDir(QFileInfo(FPath).path()).entryList(QDir::Files), QStringList{QFileInfo(FPath).fileName()});
}

// The message names the file and says why in Russian, not in the system's English.
void TestIniFile::failedWriteSaysWhy() {
    TIniFile ini(FPath);
    for (int i = 0; i < 200; ++i)
        ini.WriteInteger(QStringLiteral("BooksFm"), QStringLiteral("Книга_%1_width").arg(i), i);
    try {
        TFileSizeLimit full(512);
        ini.Save();
        QFAIL("the save did not fail");
    } catch (const EFileError& error) {
        // The whole message is compared, so any change of wording or of the quotes around the path
        // fails here.
        QCOMPARE(error.message(),
                 QStringLiteral("Не удалось записать файл «%1»: файл превысил наибольший размер, разрешённый для него")
                     .arg(FPath));
    }
}

void TestIniFile::specialFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("named pipe") << "fifo"
                                << "именованный канал (FIFO)";
    QTest::newRow("link to /dev/zero") << "device"
                                       << "устройство";
}

// A pipe in config.ini's place would hold the start for good, a device would be read to the size limit: both
// are refused at once, naming the file.
void TestIniFile::specialFileIsRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    // Either a named pipe with mode 0600 or a symlink to /dev/zero is put at the ini path.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(FPath).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), FPath));
    try {
        // The refusal comes from the constructor itself, before any read call.
        const TIniFile ini(FPath);
        QFAIL("the file was read");
    } catch (const EFileError& error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Файл «%1» не прочитан: это %2, а не обычный файл.").arg(FPath, refusal));
    }
}

void TestIniFile::savedFileModeFollowsUmask_data() {
    QTest::addColumn<uint>("mask");
    QTest::newRow("022") << 022u;
    QTest::newRow("027") << 027u;
    QTest::newRow("077") << 077u;
}

// A new config.ini gets the permissions of the user's umask.
void TestIniFile::savedFileModeFollowsUmask() {
    QFETCH(uint, mask);
    TIniFile ini(FPath);
    ini.WriteString(u"Main"_s, u"DateStyle"_s, u"Month"_s);
    // umask is process-wide, so it is changed only around Save and restored straight after.
    const mode_t old = ::umask(mask);
    ini.Save();
    ::umask(old);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(FPath).constData(), &status), 0);
    // The mode is 0666 with the mask bits cleared: for 027, 0666 & ~027 gives 0640.
    QCOMPARE(status.st_mode & 0777, 0666u & ~mask);
}

TOMELOG_REGISTER_TEST(TestIniFile)
#include "TestIniFile.moc"

void TestIniFile::keysReadBackExactly_data() {
    QTest::addColumn<QString>("key");
    // Each key starts with a character that can open a comment or a section header, or with a
    // backslash before one; the Cyrillic row is the ordinary case.
    QTest::newRow("number column") << QStringLiteral("#_index");
    QTest::newRow("semicolon") << QStringLiteral(";_width");
    QTest::newRow("bracket") << QStringLiteral("[x]_index");
    QTest::newRow("backslash") << QStringLiteral("\\#_index");
    QTest::newRow("plain Cyrillic") << QStringLiteral("Книга_index");
}

// Every key the program writes reads back as itself, and saving again adds no line.
void TestIniFile::keysReadBackExactly() {
    QFETCH(QString, key);
    // Three load, write and save rounds on one file. The first read finds nothing and gets -1;
    // each later one reads the 7 saved by the round before.
    for (int cycle = 0; cycle < 3; ++cycle) {
        TIniFile ini(FPath);
        QCOMPARE(ini.ReadInteger(QStringLiteral("ListsFm"), key, -1), cycle == 0 ? -1 : 7);
        ini.WriteInteger(QStringLiteral("ListsFm"), key, 7);
        ini.WriteInteger(QStringLiteral("ListsFm"), QStringLiteral("Книга_width"), 150);
        ini.Save();
    }
    const TIniFile reread(FPath);
    QCOMPARE(reread.Keys(QStringLiteral("ListsFm")), (QStringList{key, QStringLiteral("Книга_width")}));
    // Three newlines: the [ListsFm] header and the two keys, so repeated saves added no lines.
    QCOMPARE(FileBytes::Read(FPath).count('\n'), 3);
}

// Files of earlier versions hold such keys bare, once more after each save; they read as the keys they were, and
// the next save writes each once. A comment with blanks in it stays a comment.
void TestIniFile::earlierBareKeysReadAndStopGrowing() {
    // The file as earlier saves left it: '#_index' three times, '#_width' twice, and a hand
    // comment that starts with ';' and has blanks around '='.
    QVERIFY(FileBytes::Write(FPath, "[ListsFm]\n; a note by hand = kept\n#_index=3\n#_index=3\n#_index=3\n"
                                    "#_width=24\n#_width=24\nКнига_index=1\n"));
    {
        TIniFile ini(FPath);
        QCOMPARE(ini.ReadInteger(QStringLiteral("ListsFm"), QStringLiteral("#_index"), -1), 3);
        QCOMPARE(ini.ReadInteger(QStringLiteral("ListsFm"), QStringLiteral("#_width"), -1), 24);
        // Duplicates collapse to one key each, and the comment line is not taken as a key.
        QCOMPARE(ini.Keys(QStringLiteral("ListsFm")),
                 (QStringList{QStringLiteral("#_index"), QStringLiteral("#_width"), QStringLiteral("Книга_index")}));
        ini.Save();
    }
    const QByteArray first = FileBytes::Read(FPath);
    // A second load and save of the rewritten file must give the same bytes.
    TIniFile(FPath).Save();
    QCOMPARE(FileBytes::Read(FPath), first);
    QVERIFY2(first.contains("; a note by hand = kept\n"), first.constData());
    // Two matches: one line for #_index however it is now written, and one for Книга_index.
    QCOMPARE(first.count("_index="), 2);
}
