/*
 * Tests for the settings window as a user meets it: clicks, keys and the colour dialog, then
 * config.ini and the settings in memory. In init() a temporary folder with a Data subfolder
 * becomes the program folder, StartFile is written as config.ini and loaded, and then the scripted
 * dialogs and the form are created. cleanup() destroys the form, requires that every scripted
 * answer was used, and restores the global folder, the settings and the date style. The helpers
 * switch pages through the tree, answer the colour dialog ahead of a swatch click, and read back
 * the swatches, the memory and the file.
 */
#include "FileSizeLimit.h"
#include "ScriptedDialogs.h"
#include "TestRegistry.h"
#include "extras/ColorSwatch.h"
#include "extras/SettingsFm.h"
#include "shell/DataFolder.h"
#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "storage/TomeDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// A file as the program leaves it after a run: its settings and the journal grid's remembered layout.
const QByteArray StartFile = "[Main]\n"
                             "DateStyle=Full\n"
                             "RememberPos=1\n"
                             "RememberWidth=0\n"
                             "RememberVisibility=1\n"
                             "SelColor=$00DC7678\n"
                             "SelFontColor=clWhite\n"
                             "HlColor=$00F7DFE0\n"
                             "HlFontColor=clBlack\n"
                             "MainColor=clWhite\n"
                             "MainFontColor=clBlack\n"
                             "AltColor=$00FEF3F3\n"
                             "[MainFm]\n"
                             "Книга_index=2\n"
                             "Книга_width=53\n";

// The order in which Apply must leave the keys of section Main: the eleven from StartFile, then
// BackupsKeep, which StartFile lacks. Indices 4 to 10 are the seven colour keys.
const QStringList MainKeys = {u"DateStyle"_s, u"RememberPos"_s,   u"RememberWidth"_s, u"RememberVisibility"_s,
                              u"SelColor"_s,  u"SelFontColor"_s,  u"HlColor"_s,       u"HlFontColor"_s,
                              u"MainColor"_s, u"MainFontColor"_s, u"AltColor"_s,      u"BackupsKeep"_s};

// Far from every default, so that a reset or a reload shows.
TSettings Unusual() {
    TSettings s;
    s.DateStyle = TSettings::DateStyleMonth;
    s.Remember = TSettings::RememberPos | TSettings::RememberWidth | TSettings::RememberVisibility;
    s.SelColor = QColor(1, 2, 3);
    s.SelFontColor = QColor(4, 5, 6);
    s.HlColor = QColor(7, 8, 9);
    s.HlFontColor = QColor(10, 11, 12);
    s.MainColor = QColor(13, 14, 15);
    s.MainFontColor = QColor(16, 17, 18);
    s.AltColor = QColor(19, 20, 21);
    // 3 differs from the 20 the window shows once StartFile is loaded without BackupsKeep.
    s.BackupsKeep = 3;
    return s;
}

// The values of section Main in the start file, by key.
QHash<QString, QString> StartValues() {
    // Reading stops at the first section header that is not [Main], so keys under [MainFm] are
    // never collected.
    QHash<QString, QString> values;
    for (const QByteArray& line : StartFile.split('\n')) {
        if (line.startsWith('[') && line != "[Main]")
            break;
        const qsizetype equals = line.indexOf('=');
        // equals > 0 skips the [Main] header, which has no '=', and the empty piece that split
        // leaves after the final newline.
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

// Yields an empty array when the file cannot be opened.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The three ways of closing the window that resetThenCloseChangesNothing checks.
enum class CloseBy { CancelButton, Escape, CtrlW };
// Where the focus was between two activations of the window.
enum class Away { Closed, OtherWindow, OwnDialog };

} // namespace

// Declaring the metatypes is what lets QTest::addColumn take these enums as data columns.
Q_DECLARE_METATYPE(CloseBy)
Q_DECLARE_METATYPE(Away)

// The settings window as a user meets it: clicks, keys and the colour dialog, then config.ini and memory.
class TestSettingsFm : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDir;
    // Answers the colour dialog and questions as scripted and records every dialog shown;
    // cleanup() fails the test if any answer is left unused.
    std::unique_ptr<TScriptedDialogs> FDialogs;
    std::unique_ptr<TSettingsFm> FForm;

    // The path follows the folder set by SetExecutableFolderForTests in init().
    QString ConfigPath() const { return DataFolder::ConfigPath(); }

    void WriteConfig(const QByteArray& bytes) {
        QFile file(ConfigPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Waiting for activation matters, because the window reloads its controls from memory when it
    // becomes active.
    void ShowActive(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    void Open() { ShowActive(FForm.get()); }

    // Clicks the centre of a top-level tree item: index 0 is the general page (DatePl), index 1
    // the colours page.
    void ChoosePage(int index) {
        QTreeWidget* tree = FForm->Tree;
        const QRect item = tree->visualItemRect(tree->topLevelItem(index));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, item.center());
    }

    TColorSwatch* Swatch(const QString& name) { return FForm->findChild<TColorSwatch*>(name); }

    // The colours page is chosen first so the swatch can be clicked, and the answer is queued
    // before the click; std::nullopt acts as a cancelled dialog.
    void PickColor(TColorSwatch* swatch, const std::optional<QColor>& answer) {
        ChoosePage(1);
        FDialogs->AnswerColor(answer);
        QTest::mouseClick(swatch, Qt::LeftButton);
    }

    // Same order as ColorsOf, so the two lists compare element by element.
    QList<QColor> SwatchColors() const {
        return {FForm->SelPl->Color(),  FForm->SelFontPl->Color(),  FForm->HlPl->Color(), FForm->HlFontPl->Color(),
                FForm->MainPl->Color(), FForm->MainFontPl->Color(), FForm->AltPl->Color()};
    }

    static QList<QColor> ColorsOf(const TSettings& s) {
        return {s.SelColor, s.SelFontColor, s.HlColor, s.HlFontColor, s.MainColor, s.MainFontColor, s.AltColor};
    }

    // Rereads the file on every call; the "<missing>" default tells an absent key apart from an
    // empty value.
    QString MainValue(const QString& key) const {
        const TIniFile ini(ConfigPath());
        return ini.ReadString(QStringLiteral("Main"), key, QStringLiteral("<missing>"));
    }

private slots:
    void init() {
        FDir = std::make_unique<QTemporaryDir>();
        // config.ini lives inside Data; failedWriteIsReportedAndWindowStays removes this folder so
        // that writing fails.
        QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("Data")));
        DataFolder::SetExecutableFolderForTests(FDir->path());
        WriteConfig(StartFile);
        // Memory is loaded from the file before the form exists, so both agree when each test
        // starts.
        LoadSettingsFrom(ConfigPath());
        FDialogs = std::make_unique<TScriptedDialogs>();
        FForm = std::make_unique<TSettingsFm>();
    }

    void cleanup() {
        FForm.reset();
        QVERIFY2(FDialogs->Finished(), qPrintable(FDialogs->Problems()));
        FDialogs.reset();
        DataFolder::SetExecutableFolderForTests(QString());
        // Settings and the date display style are global and outlive the form, so they are reset
        // here for the next test.
        Settings() = TSettings();
        TTomeDate::SetDisplayStyle(TTomeDate::StyleFull);
        FDir.reset();
    }

    void opensOnGeneralPageAndTreeChoosesPage() {
        Open();
        QCOMPARE(FForm->windowTitle(), QStringLiteral("Настройки"));
        QCOMPARE(FForm->Pages->currentWidget(), static_cast<QWidget*>(FForm->DatePl));
        ChoosePage(1);
        QCOMPARE(FForm->Pages->currentWidget(), static_cast<QWidget*>(FForm->ColorsPl));
        QVERIFY(FForm->SelPl->isVisible());
        ChoosePage(0);
        QCOMPARE(FForm->Pages->currentWidget(), static_cast<QWidget*>(FForm->DatePl));
        QVERIFY(FForm->DateStyleCmb->isVisible());
    }

    void activationShowsMemory_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("remember");
        // style is the combo index (1 for month and year), and remember combines the Remember
        // bits.
        QTest::newRow("month, order and visibility") << 1 << (TSettings::RememberPos | TSettings::RememberVisibility);
        QTest::newRow("full, width only") << 0 << int(TSettings::RememberWidth);
        QTest::newRow("full, nothing") << 0 << 0;
    }

    // What the controls show comes from memory, not from the file.
    void activationShowsMemory() {
        QFETCH(int, style);
        QFETCH(int, remember);
        TSettings s = Unusual();
        s.DateStyle = style;
        s.Remember = remember;
        // Only memory is changed, not the file, so what the controls show proves they read from
        // memory.
        Settings() = s;
        Open();
        QCOMPARE(FForm->DateStyleCmb->currentIndex(), style);
        QCOMPARE(FForm->RememberPosChk->isChecked(), (remember & TSettings::RememberPos) != 0);
        QCOMPARE(FForm->RememberWidthChk->isChecked(), (remember & TSettings::RememberWidth) != 0);
        QCOMPARE(FForm->RememberVisibilityChk->isChecked(), (remember & TSettings::RememberVisibility) != 0);
        QCOMPARE(SwatchColors(), ColorsOf(s));
    }

    void applyWritesMainAndKeepsOtherSections() {
        Open();
        // Full is index 0, so one Down moves the combo to index 1, Month.
        QTest::keyClick(FForm->DateStyleCmb, Qt::Key_Down); // "Месяц и год"
        // RememberPos starts at 1 and RememberWidth at 0 in StartFile; the two Space presses flip
        // them to 0 and 1.
        QTest::keyClick(FForm->RememberPosChk, Qt::Key_Space);
        QTest::keyClick(FForm->RememberWidthChk, Qt::Key_Space);
        PickColor(FForm->HlFontPl, QColor(1, 2, 3));
        FForm->ApplyBtn->click();

        QVERIFY(!FForm->isVisible());
        const TIniFile ini(ConfigPath());
        // Section MainFm, which the settings window does not own, must survive the rewrite.
        QCOMPARE(ini.Sections(), QStringList({u"Main"_s, u"MainFm"_s}));
        QCOMPARE(ini.Keys(QStringLiteral("Main")), MainKeys);
        QCOMPARE(MainValue(QStringLiteral("DateStyle")), QStringLiteral("Month"));
        QCOMPARE(MainValue(QStringLiteral("RememberPos")), QStringLiteral("0"));
        QCOMPARE(MainValue(QStringLiteral("RememberWidth")), QStringLiteral("1"));
        QCOMPARE(MainValue(QStringLiteral("RememberVisibility")), QStringLiteral("1"));
        // QColor(1, 2, 3) is written as $00030201, its bytes in blue, green, red order.
        QCOMPARE(MainValue(QStringLiteral("HlFontColor")), QStringLiteral("$00030201"));
        QCOMPARE(MainValue(QStringLiteral("SelColor")), QStringLiteral("$00DC7678"));
        QCOMPARE(ini.Keys(QStringLiteral("MainFm")), QStringList({u"Книга_index"_s, u"Книга_width"_s}));
        // Checks the raw bytes, so the Cyrillic key and the value line of [MainFm] are kept as
        // they were.
        QVERIFY(QString::fromUtf8(ReadBytes(ConfigPath())).contains(QStringLiteral("[MainFm]\nКнига_index=2\n")));

        // Default TSettings plus the three changes must equal memory, so every other value in
        // StartFile must already match the defaults.
        TSettings expected;
        expected.DateStyle = TSettings::DateStyleMonth;
        expected.Remember = TSettings::RememberWidth | TSettings::RememberVisibility;
        expected.HlFontColor = QColor(1, 2, 3);
        QCOMPARE(Settings(), expected);
    }

    void eachSwatchIsItsOwnSetting_data() {
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<QString>("key");
        QTest::newRow("SelPl") << "SelPl"
                               << "SelColor";
        QTest::newRow("SelFontPl") << "SelFontPl"
                                   << "SelFontColor";
        QTest::newRow("HlPl") << "HlPl"
                              << "HlColor";
        QTest::newRow("HlFontPl") << "HlFontPl"
                                  << "HlFontColor";
        QTest::newRow("MainPl") << "MainPl"
                                << "MainColor";
        QTest::newRow("AltPl") << "AltPl"
                               << "AltColor";
        QTest::newRow("MainFontPl") << "MainFontPl"
                                    << "MainFontColor";
    }

    void eachSwatchIsItsOwnSetting() {
        QFETCH(QString, swatch);
        QFETCH(QString, key);
        Open();
        TColorSwatch* panel = Swatch(swatch);
        QVERIFY(panel);
        PickColor(panel, QColor(200, 100, 50));
        QCOMPARE(panel->Color(), QColor(200, 100, 50));
        FForm->ApplyBtn->click();
        const QHash<QString, QString> start = StartValues();
        // mid(4, 7) gives SelColor through AltColor; only the chosen key may differ from
        // StartFile.
        for (const QString& colorKey : MainKeys.mid(4, 7)) {
            // QColor(200, 100, 50) is written as $003264C8: 0x32 is 50, 0x64 is 100 and 0xC8 is
            // 200.
            const QString expected = colorKey == key ? QStringLiteral("$003264C8") : start.value(colorKey);
            QCOMPARE(MainValue(colorKey), expected);
        }
        // Exactly one colour in memory equals the picked one, so the pick reached no other
        // setting.
        QCOMPARE(ColorsOf(Settings()).count(QColor(200, 100, 50)), 1);
    }

    void cancelledColourDialogKeepsSwatch() {
        Open();
        const QColor before = FForm->AltPl->Color();
        PickColor(FForm->AltPl, std::nullopt);
        QCOMPARE(FForm->AltPl->Color(), before);
        QCOMPARE(FDialogs->ShownDialogs().size(), 1);
        // The single dialog shown is the colour dialog, and cancelling it leaves the swatch
        // unchanged.
        QCOMPARE(FDialogs->ShownDialogs()[0].Kind, QStringLiteral("color"));
    }

    void resetThenCloseChangesNothing_data() {
        QTest::addColumn<CloseBy>("closeBy");
        QTest::newRow("CancelBtn") << CloseBy::CancelButton;
        QTest::newRow("Escape") << CloseBy::Escape;
        QTest::newRow("Ctrl+W") << CloseBy::CtrlW;
    }

    void resetThenCloseChangesNothing() {
        QFETCH(CloseBy, closeBy);
        Settings() = Unusual();
        // The file is saved from the Unusual values first, so its bytes and memory both differ
        // from the defaults that the reset shows.
        SaveSettings();
        const QByteArray fileBefore = ReadBytes(ConfigPath());
        Open();
        ChoosePage(1);
        QTest::mouseClick(FForm->ResetColorBtn, Qt::LeftButton);
        QCOMPARE(SwatchColors(), ColorsOf(TSettings()));

        switch (closeBy) {
        case CloseBy::CancelButton:
            FForm->CancelBtn->click();
            break;
        case CloseBy::Escape:
            QTest::keyClick(FForm.get(), Qt::Key_Escape);
            break;
        case CloseBy::CtrlW:
            // The key is sent to a child button, so Ctrl+W must work wherever focus sits inside
            // the window.
            QTest::keyClick(FForm->ResetColorBtn, Qt::Key_W, Qt::ControlModifier);
            break;
        }
        QVERIFY(!FForm->isVisible());
        // Closing without Apply leaves both the file bytes and memory as they were before the
        // reset.
        QCOMPARE(ReadBytes(ConfigPath()), fileBefore);
        QCOMPARE(Settings(), Unusual());
    }

    void clearedBoxesStoreZeros() {
        // All three flags are set in memory, so each box starts checked and one Space press clears
        // it.
        Settings().Remember = TSettings::RememberPos | TSettings::RememberWidth | TSettings::RememberVisibility;
        Open();
        for (QCheckBox* box : {FForm->RememberPosChk, FForm->RememberWidthChk, FForm->RememberVisibilityChk}) {
            QVERIFY(box->isChecked());
            QTest::keyClick(box, Qt::Key_Space);
        }
        FForm->ApplyBtn->click();
        QCOMPARE(MainValue(QStringLiteral("RememberPos")), QStringLiteral("0"));
        QCOMPARE(MainValue(QStringLiteral("RememberWidth")), QStringLiteral("0"));
        QCOMPARE(MainValue(QStringLiteral("RememberVisibility")), QStringLiteral("0"));
        QCOMPARE(Settings().Remember, 0);
    }

    // The number of copies is shown, applied and written; 0 is a value of its own (no automatic copies).
    void backupsKeepIsShownAndApplied_data() {
        QTest::addColumn<int>("typed");
        QTest::newRow("off") << 0;
        QTest::newRow("five") << 5;
        QTest::newRow("largest") << 1000;
    }
    void backupsKeepIsShownAndApplied() {
        QFETCH(int, typed);
        Open();
        // StartFile has no BackupsKeep, so 20 is the value loading gives without the key.
        QCOMPARE(FForm->BackupsKeepEd->value(), 20);
        QCOMPARE(FForm->BackupsKeepEd->maximum(), 1000);
        // Selecting all first makes the typed digits replace 20: typing 5 gives 5, not 205.
        FForm->BackupsKeepEd->selectAll();
        QTest::keyClicks(FForm->BackupsKeepEd, QString::number(typed));
        FForm->ApplyBtn->click();
        QCOMPARE(Settings().BackupsKeep, typed);
        QCOMPARE(MainValue(QStringLiteral("BackupsKeep")), QString::number(typed));
    }

    void pickedColourAndActivation_data() {
        QTest::addColumn<Away>("away");
        QTest::addColumn<bool>("kept");
        QTest::newRow("closed and shown again") << Away::Closed << false;
        QTest::newRow("another window was active") << Away::OtherWindow << false;
        // Only returning from the window's own dialog keeps an unapplied pick.
        QTest::newRow("own dialog was active") << Away::OwnDialog << true;
    }

    // Activating the window again discards what was not applied; coming back from a dialog the window
    // opened itself (the colour dialog, an error message) is not an activation of its own.
    void pickedColourAndActivation() {
        QFETCH(Away, away);
        QFETCH(bool, kept);
        const QColor stored = Settings().MainColor;
        Open();
        PickColor(FForm->MainPl, QColor(9, 99, 199));
        QCOMPARE(FForm->MainPl->Color(), QColor(9, 99, 199));

        QWidget other;
        // The dialog's parent is the form, which makes it the form's own dialog rather than
        // another window.
        QDialog own(FForm.get());
        switch (away) {
        case Away::Closed:
            FForm->close();
            break;
        case Away::OtherWindow:
            ShowActive(&other);
            break;
        case Away::OwnDialog:
            ShowActive(&own);
            own.close();
            break;
        }
        // Activates the form again; whether the pick survives depends on where activation came
        // from.
        Open();
        QCOMPARE(FForm->MainPl->Color(), kept ? QColor(9, 99, 199) : stored);
        // Memory is unchanged in every case, because Apply was never pressed.
        QCOMPARE(Settings().MainColor, stored);
    }

    void dateStyleReachesDates_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("word");
        QTest::newRow("to month and year") << 0 << 1 << "Month";
        QTest::newRow("to full date") << 1 << 0 << "Full";
    }

    void dateStyleReachesDates() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, word);
        Settings().DateStyle = from;
        // The global display style is set to match memory, so before holds the date text in the
        // from style.
        TTomeDate::SetDisplayStyle(from);
        const QString before = TTomeDate::JulianToText(2460310.5);
        Open();
        // Down moves from index 0 to 1, and Up moves from index 1 to 0.
        QTest::keyClick(FForm->DateStyleCmb, to == 1 ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(FForm->DateStyleCmb->currentIndex(), to);
        FForm->ApplyBtn->click();
        QCOMPARE(TTomeDate::DisplayStyle(), to);
        // The same day now prints differently, so the applied style reached TTomeDate.
        QVERIFY(TTomeDate::JulianToText(2460310.5) != before);
        QCOMPARE(Settings().DateStyle, to);
        QCOMPARE(MainValue(QStringLiteral("DateStyle")), word);
    }

    // Without the Data folder the file cannot be written: the handler reports it and the window stays.
    void failedWriteIsReportedAndWindowStays() {
        Open();
        // Data is removed after the window opens, so only the write on Apply fails.
        QVERIFY(QDir(FDir->filePath(QStringLiteral("Data"))).removeRecursively());
        FForm->ApplyBtn->click();
        QCOMPARE(FDialogs->ShownDialogs().size(), 1);
        // One message, starting with the error prefix, and the window stays open for another try.
        QVERIFY(FDialogs->ShownDialogs()[0].Text.startsWith(QStringLiteral("Ошибка!\nEFileError: ")));
        QVERIFY(FForm->isVisible());
    }

    // A disk that fills up while config.ini is written: the message says so and every setting stays on disk.
    void fullDiskKeepsTheOldFile() {
        Open();
        const QByteArray before = ReadBytes(ConfigPath());
        // A change is made so that Apply has something to write.
        QTest::keyClick(FForm->DateStyleCmb, Qt::Key_Down);
        {
            // The limit lasts only for this block, around the Apply click, and is lifted at the
            // closing brace.
            TFileSizeLimit full(16);
            FForm->ApplyBtn->click();
        }
        QCOMPARE(FDialogs->ShownDialogs().size(), 1);
        QVERIFY2(FDialogs->ShownDialogs()[0].Text.contains(QStringLiteral("config.ini")),
                 qPrintable(FDialogs->ShownDialogs()[0].Text));
        // Unchanged bytes show that the failed write left the old config.ini in place.
        QCOMPARE(ReadBytes(ConfigPath()), before);
        QVERIFY(FForm->isVisible());
    }
};

TOMELOG_REGISTER_TEST(TestSettingsFm)
#include "TestSettingsFm.moc"
