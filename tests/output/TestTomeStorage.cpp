/*
 * Checks TTomeStorage, which takes a window and an ini path and finds the window's own list grid
 * and its ini section by the window's object name. It applies the stored column order, widths and
 * visibility as Settings().Remember allows, together with the grid colours from Settings.
 * ApplyLayout repeats that work on an existing window; SaveLayout writes visible, index and width
 * keys for every column. A temporary database filled once serves every test. Each test gets a
 * fresh temporary folder for config.ini, and the global Settings are copied before and restored
 * after each test, so flag and colour changes do not leak. Stored reads one key of the MainFm
 * section straight from the file.
 */
#include "FileBytes.h"
#include "GridWindow.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "output/ColumnMenus.h"
#include "output/DBGrid.h"
#include "output/GridHelpers.h"
#include "output/TomeStorage.h"
#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "storage/TomeError.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A grid class derived from the shared one, as a look-up list would be; it is never the window's list grid.
class TLookupGrid : public TDBGrid {
public:
    using TDBGrid::TDBGrid;
};

// Design-order column indexes into TGridWindow::Titles; the trailing comments give each column's
// title.
constexpr int Title = 0;   // "Книга"
constexpr int Author = 1;  // "Автор"
constexpr int Rating = 2;  // "Оценка"
constexpr int Comment = 3; // "Комментарий"

// Finds the column's show/hide entry in the row menu by its title.
QAction* ColumnItem(const TGridWindow& window, int column) {
    return GridHelpers::FindColumnMenuItem(window.RowMenu, TGridWindow::Titles[column]);
}

// The viewport's width is what automatic sizing fills.
bool FillsGrid(const TGridWindow& window) {
    // Auto sizing is taken to have happened when the shown columns exactly fill the viewport's
    // width.
    return window.ShownWidth() == window.Grid->viewport()->width();
}

} // namespace

// Each slot builds a TGridWindow or a bare form, writes an ini file first when stored state
// matters, creates TTomeStorage and compares the grid and the file.
class TestTomeStorage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void findsTheWindowsOwnGridAndSection();
    void windowWithoutGridThrows();
    void allFlagsOffSizesColumnsAndStillSavesEverything();
    void rememberedAspectsSurviveANewWindow_data();
    void rememberedAspectsSurviveANewWindow();
    void turningRememberWidthOffOverwritesStoredWidths();
    void storedOrder_data();
    void storedOrder();
    void renamedTitleStartsWithDefaults();
    void saveWritesThreeKeysPerColumnInDesignOrder();
    void appliesGridColours();
    void writingWithoutFolder();

private:
    QString Stored(const QString& key) const;

    // Shared by every test and filled once in initTestCase.
    std::unique_ptr<TTempDatabase> FDatabase;
    std::unique_ptr<QTemporaryDir> FDir;
    QString FIni;
    // A copy of the global Settings taken in init and written back in cleanup.
    TSettings FSavedSettings;
};

void TestTomeStorage::initTestCase() {
    FDatabase = std::make_unique<TTempDatabase>();
    TGridWindow::FillLibrary(FDatabase->DB());
}

void TestTomeStorage::cleanupTestCase() {
    FDatabase.reset();
}

// Settings are copied before any test changes Remember or the colours.
void TestTomeStorage::init() {
    FSavedSettings = Settings();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FIni = FDir->filePath(QStringLiteral("config.ini"));
}

// Restoring before FDir is reset removes the test's changes; the temporary folder and its ini go
// with it.
void TestTomeStorage::cleanup() {
    Settings() = FSavedSettings;
    FDir.reset();
}

QString TestTomeStorage::Stored(const QString& key) const {
    // "<missing>" comes back for an absent key, which keeps an unwritten key apart from a stored
    // "-1" width.
    return TIniFile(FIni).ReadString(QStringLiteral("MainFm"), key, QStringLiteral("<missing>"));
}

void TestTomeStorage::findsTheWindowsOwnGridAndSection() {
    // Only visibility is applied, so the check depends on the section alone. Книга is hidden only
    // under MainFm and Автор only under BooksFm.
    Settings().Remember = TSettings::RememberVisibility;
    QVERIFY(FileBytes::Write(FIni, "[MainFm]\nКнига_visible=0\n[BooksFm]\nАвтор_visible=0\n"));
    QWidget form;
    form.setObjectName(QStringLiteral("BooksFm"));
    auto* layout = new QVBoxLayout(&form);
    // The derived grid comes first, and the list grid sits inside a panel.
    auto* lookup = new TLookupGrid(&form);
    auto* panel = new QWidget(&form);
    auto* grid = new TDBGrid(panel);
    layout->addWidget(lookup);
    layout->addWidget(panel);
    QList<TGridColumn> columns;
    for (const QString& title : TGridWindow::Titles) {
        TGridColumn column;
        column.Title = title;
        columns << column;
    }
    lookup->SetColumns(columns);
    grid->SetColumns(columns);

    // The form is named BooksFm, so only that section's Автор_visible=0 applies. The grid found is
    // the TDBGrid nested in the panel, not the derived grid placed before it.
    const TTomeStorage storage(&form, FIni);
    QCOMPARE(storage.FormName(), QStringLiteral("BooksFm"));
    QCOMPARE(storage.Grid(), grid);
    QVERIFY(!grid->IsColumnVisible(Author));
    QVERIFY(grid->IsColumnVisible(Title));
    QVERIFY(lookup->IsColumnVisible(Author));
}

void TestTomeStorage::windowWithoutGridThrows() {
    QWidget form;
    form.setObjectName(QStringLiteral("MainFm"));
    new TLookupGrid(&form);
    // A form whose only grid is a derived one has no list grid, so construction throws ETomeError.
    QVERIFY_THROWS_EXCEPTION(ETomeError, TTomeStorage(&form, FIni));
}

void TestTomeStorage::allFlagsOffSizesColumnsAndStillSavesEverything() {
    // With Remember at 0, nothing stored is applied: the design order and visibility return, auto
    // sizing comes back on, and every column's width key is overwritten with -1.
    Settings().Remember = 0;
    QVERIFY(FileBytes::Write(FIni, "[MainFm]\nКнига_visible=0\nКнига_index=3\nКнига_width=90\n"
                                   "Автор_index=0\nОценка_index=1\nКомментарий_index=2\nКомментарий_width=91\n"));
    TGridWindow window(FDatabase->DB());
    window.Grid->SetAutoSizeColumns(false);
    TTomeStorage storage(&window.Form, FIni);

    QCOMPARE(window.ShownOrder(), TGridWindow::Titles);
    QVERIFY(window.Grid->IsColumnVisible(Title));
    QVERIFY(window.Grid->AutoSizeColumns());
    QVERIFY(FillsGrid(window));
    for (const QString& title : TGridWindow::Titles)
        QCOMPARE(Stored(title + u"_width"_s), QStringLiteral("-1"));
    // Applying leaves the stored order and visibility alone.
    QCOMPARE(Stored(u"Книга_index"_s), QStringLiteral("3"));
    QCOMPARE(Stored(u"Книга_visible"_s), QStringLiteral("0"));

    // Rating moves to the front and Author is hidden. SaveLayout still writes all three aspects,
    // so Книга_index becomes 1 and only Автор_visible is 0.
    window.Grid->MoveColumnTo(Rating, 0);
    ColumnItem(window, Author)->trigger();
    storage.SaveLayout();
    const QStringList order = {u"Оценка"_s, u"Книга"_s, u"Автор"_s, u"Комментарий"_s};
    for (int column = 0; column < TGridWindow::Titles.size(); ++column) {
        const QString& title = TGridWindow::Titles[column];
        QCOMPARE(Stored(title + u"_index"_s).toInt(), order.indexOf(title));
        QCOMPARE(Stored(title + u"_visible"_s), column == Author ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(Stored(title + u"_width"_s).toInt(), window.Grid->ColumnWidthOf(column));
        QVERIFY(window.Grid->ColumnWidthOf(column) > 0);
    }
}

// Six combinations of the three Remember flags, from none to all.
void TestTomeStorage::rememberedAspectsSurviveANewWindow_data() {
    QTest::addColumn<int>("remember");
    QTest::newRow("nothing") << 0;
    QTest::newRow("order") << TSettings::RememberPos;
    QTest::newRow("widths") << TSettings::RememberWidth;
    QTest::newRow("visibility") << TSettings::RememberVisibility;
    QTest::newRow("widths and visibility") << (TSettings::RememberWidth | TSettings::RememberVisibility);
    QTest::newRow("everything") << (TSettings::RememberPos | TSettings::RememberWidth | TSettings::RememberVisibility);
}

// The user moves "Комментарий" to the front, widens "Книга", narrows "Оценка" and hides it through the column
// menu, then leaves; a new window shows exactly the remembered aspects.
void TestTomeStorage::rememberedAspectsSurviveANewWindow() {
    QFETCH(int, remember);
    Settings().Remember = remember;
    {
        TGridWindow window(FDatabase->DB());
        TTomeStorage storage(&window.Form, FIni);
        window.Grid->SetAutoSizeColumns(false);
        window.Grid->MoveColumnTo(Comment, 0);
        window.Grid->SetColumnWidthOf(Title, 333);
        window.Grid->SetColumnWidthOf(Rating, 77);
        // Rating is hidden after its width was set to 77, so the stored width belongs to a hidden
        // column.
        ColumnItem(window, Rating)->trigger();
        QVERIFY(!window.Grid->IsColumnVisible(Rating));
        storage.SaveLayout();
    }
    TGridWindow window(FDatabase->DB());
    const TTomeStorage storage(&window.Form, FIni);

    const QStringList moved = {u"Комментарий"_s, u"Книга"_s, u"Автор"_s, u"Оценка"_s};
    // Moving Comment to place 0 gives the `moved` order; it survives only when RememberPos is set.
    QCOMPARE(window.ShownOrder(), remember & TSettings::RememberPos ? moved : TGridWindow::Titles);

    const bool hidden = remember & TSettings::RememberVisibility;
    QCOMPARE(window.Grid->IsColumnVisible(Rating), !hidden);
    // The menu item's check mark follows the column's visibility.
    QCOMPARE(ColumnItem(window, Rating)->isChecked(), !hidden);
    QVERIFY(window.Grid->IsColumnVisible(Author));
    QVERIFY(ColumnItem(window, Author)->isChecked());

    if (remember & TSettings::RememberWidth) {
        QVERIFY(!window.Grid->AutoSizeColumns());
        QCOMPARE(window.Grid->ColumnWidthOf(Title), 333);
        // A column hidden when the layout was saved keeps its width for its return.
        QCOMPARE(window.Grid->ColumnWidthOf(Rating), 77);
        if (hidden) {
            ColumnItem(window, Rating)->trigger();
            QCOMPARE(window.Grid->ColumnWidthOf(Rating), 77);
        }
    } else {
        QVERIFY(window.Grid->AutoSizeColumns());
        QVERIFY(FillsGrid(window));
        QCOMPARE(Stored(u"Книга_width"_s), QStringLiteral("-1"));
        QCOMPARE(Stored(u"Оценка_width"_s), QStringLiteral("-1"));
    }
}

void TestTomeStorage::turningRememberWidthOffOverwritesStoredWidths() {
    // Remembering widths keeps auto sizing off at construction.
    Settings().Remember = TSettings::RememberWidth;
    TGridWindow window(FDatabase->DB());
    TTomeStorage storage(&window.Form, FIni);
    QVERIFY(!window.Grid->AutoSizeColumns());
    // Widths follow design order: Оценка, design index 2, gets 103, and Комментарий, index 3, gets
    // 104.
    const int widths[] = {101, 102, 103, 104};
    for (int column = 0; column < 4; ++column)
        window.Grid->SetColumnWidthOf(column, widths[column]);
    storage.SaveLayout();
    QCOMPARE(Stored(u"Оценка_width"_s), QStringLiteral("103"));
    storage.ApplyLayout();
    QCOMPARE(window.Grid->ColumnWidthOf(Comment), 104);

    // The flag is cleared on a live window; the next ApplyLayout turns auto sizing on and writes
    // -1 over all four stored widths.
    Settings().Remember = 0;
    storage.ApplyLayout();
    QVERIFY(window.Grid->AutoSizeColumns());
    QVERIFY(FillsGrid(window));
    for (const QString& title : TGridWindow::Titles)
        QCOMPARE(Stored(title + u"_width"_s), QStringLiteral("-1"));
}

// Each row gives the MainFm section and the order shown for it. A stored set that is out of range,
// negative, duplicated or colliding is dropped whole for the design order. A non-number or an
// absent key keeps that column's design place.
void TestTomeStorage::storedOrder_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("expected");
    const QStringList design = TGridWindow::Titles;
    QTest::newRow("every place stored") << QByteArray("Книга_index=2\nАвтор_index=0\nОценка_index=3\n"
                                                      "Комментарий_index=1\n")
                                        << QStringList{u"Автор"_s, u"Комментарий"_s, u"Книга"_s, u"Оценка"_s};
    // Книга and Автор swap; Оценка and Комментарий keep design places 2 and 3.
    QTest::newRow("missing keys keep design places")
        << QByteArray("Книга_index=1\nАвтор_index=0\n")
        << QStringList{u"Автор"_s, u"Книга"_s, u"Оценка"_s, u"Комментарий"_s};
    // Книга keeps design place 0, giving Книга, Оценка at 1, Автор at 2 and Комментарий at 3.
    QTest::newRow("not a number keeps its design place")
        << QByteArray("Книга_index=первая\nАвтор_index=2\nОценка_index=1\nКомментарий_index=3\n")
        << QStringList{u"Книга"_s, u"Оценка"_s, u"Автор"_s, u"Комментарий"_s};
    // Index 4 is past the last of four places, so the whole stored order is ignored.
    QTest::newRow("place out of range") << QByteArray(
                                               "Книга_index=4\nАвтор_index=0\nОценка_index=1\nКомментарий_index=2\n")
                                        << design;
    QTest::newRow("negative place") << QByteArray("Книга_index=-1\nАвтор_index=0\nОценка_index=1\n"
                                                  "Комментарий_index=2\n")
                                    << design;
    QTest::newRow("two columns in one place")
        << QByteArray("Книга_index=1\nАвтор_index=1\nОценка_index=0\nКомментарий_index=3\n") << design;
    // Примечание matches no column, so Комментарий keeps its design place 3, which collides with
    // Книга_index=3 and drops the set.
    QTest::newRow("title changed since saving")
        << QByteArray("Книга_index=3\nАвтор_index=2\nОценка_index=1\nПримечание_index=0\n") << design;
}

// Applied at creation, and again after the user has rearranged the columns.
void TestTomeStorage::storedOrder() {
    QFETCH(QByteArray, section);
    QFETCH(QStringList, expected);
    // Only the order is applied, so the checks show order handling alone.
    Settings().Remember = TSettings::RememberPos;
    // Another window's section comes first and must not be read.
    QVERIFY(FileBytes::Write(
        FIni, "[BooksFm]\nКнига_index=3\nАвтор_index=2\nОценка_index=1\nКомментарий_index=0\n[MainFm]\n" + section));
    TGridWindow window(FDatabase->DB());
    TTomeStorage storage(&window.Form, FIni);
    QCOMPARE(window.ShownOrder(), expected);

    // Scrambling the columns and applying again shows that ApplyLayout re-reads the stored order,
    // not only the constructor.
    window.Grid->MoveColumnTo(Author, 3);
    window.Grid->MoveColumnTo(Comment, 0);
    storage.ApplyLayout();
    QCOMPARE(window.ShownOrder(), expected);
}

// Keys under the old title Балл match no column, so Rating keeps its design place, stays visible
// and keeps the 55 set before construction. Автор's keys still apply: hidden at width 60, its
// stored index 1 being its design place anyway.
void TestTomeStorage::renamedTitleStartsWithDefaults() {
    Settings().Remember = TSettings::RememberPos | TSettings::RememberWidth | TSettings::RememberVisibility;
    // "Оценка" was called "Балл" when the layout was saved; "Автор" was hidden and narrowed under its own title.
    QVERIFY(FileBytes::Write(FIni, "[MainFm]\nБалл_visible=0\nБалл_index=0\nБалл_width=300\n"
                                   "Автор_visible=0\nАвтор_index=1\nАвтор_width=60\n"));
    TGridWindow window(FDatabase->DB());
    window.Grid->SetAutoSizeColumns(false);
    window.Grid->SetColumnWidthOf(Rating, 55);
    const TTomeStorage storage(&window.Form, FIni);

    QCOMPARE(window.ShownOrder(), TGridWindow::Titles);
    QVERIFY(window.Grid->IsColumnVisible(Rating));
    QVERIFY(ColumnItem(window, Rating)->isChecked());
    QCOMPARE(window.Grid->ColumnWidthOf(Rating), 55);
    QVERIFY(!window.Grid->IsColumnVisible(Author));
    QVERIFY(!ColumnItem(window, Author)->isChecked());
    QCOMPARE(window.Grid->ColumnWidthOf(Author), 60);
}

// A foreign [Main] section must stay at the top of the file. Moving Comment to place 1 and hiding
// Title makes the expected block Книга visible 0 index 0, then Автор index 2, Оценка index 3 and
// Комментарий index 1.
void TestTomeStorage::saveWritesThreeKeysPerColumnInDesignOrder() {
    // Remembering widths, applying writes nothing, so the section is new when saving and shows the write order.
    Settings().Remember = TSettings::RememberPos | TSettings::RememberWidth;
    QVERIFY(FileBytes::Write(FIni, "[Main]\nRememberPos=1\n"));
    TGridWindow window(FDatabase->DB());
    const TTomeStorage storage(&window.Form, FIni);
    window.Grid->MoveColumnTo(Comment, 1);
    ColumnItem(window, Title)->trigger();
    storage.SaveLayout();

    const QStringList order = {u"Книга"_s, u"Комментарий"_s, u"Автор"_s, u"Оценка"_s};
    QByteArray expected = "[MainFm]\n";
    // Keys are expected per column in design order, each column's three keys as visible, index,
    // width, all in one contiguous MainFm block.
    for (int column = 0; column < TGridWindow::Titles.size(); ++column) {
        const QString& title = TGridWindow::Titles[column];
        expected += QStringLiteral("%1_visible=%2\n%1_index=%3\n%1_width=%4\n")
                        .arg(title)
                        .arg(column == Title ? 0 : 1)
                        .arg(order.indexOf(title))
                        .arg(window.Grid->ColumnWidthOf(column))
                        .toUtf8();
    }
    const QByteArray text = FileBytes::Read(FIni);
    QVERIFY2(text.startsWith("[Main]\nRememberPos=1\n"), text.constData());
    QVERIFY2(text.contains(expected), text.constData());
}

// Colours are applied at construction: the main and alternate row colours to the grid, and the
// font colour to the palette's Text role.
void TestTomeStorage::appliesGridColours() {
    Settings().MainColor = QColor(250, 240, 200);
    Settings().AltColor = QColor(200, 250, 240);
    Settings().MainFontColor = QColor(20, 30, 90);
    TGridWindow window(FDatabase->DB());
    TTomeStorage storage(&window.Form, FIni);
    QCOMPARE(window.Grid->MainColor(), QColor(250, 240, 200));
    QCOMPARE(window.Grid->AltColor(), QColor(200, 250, 240));
    QCOMPARE(window.Grid->palette().color(QPalette::Text), QColor(20, 30, 90));

    // A change in the settings window shows at the next activation.
    Settings().MainColor = QColor(Qt::yellow);
    Settings().MainFontColor = QColor(Qt::darkRed);
    // ApplyLayout takes the current Settings again, so the changed main and font colours replace
    // the earlier ones.
    storage.ApplyLayout();
    QCOMPARE(window.Grid->MainColor(), QColor(Qt::yellow));
    QCOMPARE(window.Grid->palette().color(QPalette::Text), QColor(Qt::darkRed));
}

void TestTomeStorage::writingWithoutFolder() {
    // The Data subfolder does not exist, so the ini cannot be created there.
    const QString path = FDir->filePath(QStringLiteral("Data/config.ini"));
    TGridWindow window(FDatabase->DB());
    // With every aspect remembered, applying only reads.
    Settings().Remember = TSettings::RememberPos | TSettings::RememberWidth | TSettings::RememberVisibility;
    // With all three aspects remembered, construction only reads, so a missing folder raises
    // nothing yet.
    TTomeStorage storage(&window.Form, path);
    // Saving needs the file, so SaveLayout throws EFileError when its folder is absent.
    QVERIFY_THROWS_EXCEPTION(EFileError, storage.SaveLayout());
    // Without RememberWidth applying would store the -1 widths; without a data folder it stays quiet (a start
    // without Data says nothing), and so does leaving the window.
    Settings().Remember = 0;
    storage.ApplyLayout();
    storage.SaveLayoutOnLeave();
    // Neither call created the ini or its folder.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(FDir->filePath(QStringLiteral("Data"))));
}

TOMELOG_REGISTER_TEST(TestTomeStorage)
#include "TestTomeStorage.moc"
