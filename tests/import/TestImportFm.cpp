/*
 * Drives the import window TImportFm through its own widgets, as a user would, against a fresh
 * database with work tables made anew for each test. Open shows a new window and records each
 * status text as the progress bar advances. InPreview sets a step to run inside the preview
 * dialog, then ImportSheet or a click on ImportBtn starts the import. The results are then read
 * back with committed queries, from the status texts and from the dialog messages the fixture
 * recorded. Every test sets its preview step before clicking import.
 */
#include "BackupFiles.h"
#include "PreviewScript.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include "ScriptedDialogs.h"
#include "SourceFile.h"
#include "TempDatabase.h"
#include "TypeText.h"
#include "import/ImportFm.h"
#include "import/ImportPreviewFm.h"
#include "output/DBGrid.h"
#include "shell/DataFolder.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// TOMELOG_SOURCE_DIR is a string literal joined to the path at compile time, so the fixtures are
// read from the source tree.
QString Fixture(const QString& name) {
    return QStringLiteral(TOMELOG_SOURCE_DIR "/tests/formats/data/spreadsheets/") + name;
}

} // namespace

class TestImportFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    // A new window is made by each Open; it is dropped in cleanup before the fixture finishes.
    std::unique_ptr<TImportFm> FFm;
    // Entries read "value:status", e.g. "2:Импорт авторов"; they are cleared in init so each test
    // sees only its own import.
    QStringList FStatuses;

    void Open() {
        FFm = std::make_unique<TImportFm>();
        QVERIFY(TWindowFixture::Show(*FFm));
        // Every status the window shows while an import runs, as the bar moves on.
        connect(FFm->ProgressBar, &QProgressBar::valueChanged, this, [this](int value) {
            // Bar values 0 and 1 are not recorded, so a run's list starts at step 2. An empty list
            // therefore means no import step began, which checks relies on.
            if (value > 1)
                FStatuses << QString::number(value) + u':' + FFm->Status->text();
        });
    }

    // Returns the single value of sql as the fixture database reports it committed.
    QVariant Committed(const QString& sql) { return FFixture->Db().Committed(sql); }

    int CommittedCount(const char* table) {
        // The table name is appended unquoted, so only the fixed names below are passed.
        return Committed(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).toInt();
    }

    // With apply false, the preview is left without importing. previewDeleteAndCancel shows this:
    // the book count stays at 6 even after an explicit commit.
    void InPreview(std::function<void(TImportPreviewFm&)> step, bool apply) {
        PreviewScript::Run<TImportPreviewFm>(this, std::move(step), apply);
    }

    void ImportSheet(const QString& path, const QString& mask = QString(), int start = 2) {
        FFm->pc->setCurrentWidget(FFm->TabSheet2);
        FFm->TBPathEd->setText(path);
        // An empty mask keeps whatever the window's mask field already holds.
        if (!mask.isEmpty())
            FFm->MaskEd->setText(mask);
        // The default 2 skips the header row of the fixture sheets; startRows shows that row 1 is
        // read as a book.
        FFm->StartEd->setValue(start);
        FFm->ImportBtn->click();
    }

    QStringList Messages() const { return FFixture->Dialogs().ShownTexts(QStringLiteral("message")); }

    QStringList PreviewColumns() const {
        QStringList names;
        for (int column = 0; column < FFm->PreviewTb->columnCount(); ++column)
            names << FFm->PreviewTb->horizontalHeaderItem(column)->text();
        return names;
    }

private slots:
    // Each test gets a new database, so book counts start from 0 unless the test adds books
    // itself.
    void init() {
        FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::WorkTables);
        FStatuses.clear();
    }

    // The window goes first, then the fixture is finished and released.
    void cleanup() {
        FFm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    void sheetFormats_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << QStringLiteral("books-small.xls");
        QTest::newRow("xlsx") << QStringLiteral("books-small.xlsx");
        QTest::newRow("ods") << QStringLiteral("books-small.ods");
    }

    // A workbook saved by an office suite: the staged rows in the preview, then the books and authors committed,
    // the progress seen step by step and the outcome told.
    void sheetFormats() {
        QFETCH(QString, file);
        Open();
        int previewRows = 0;
        // Reads the row count while the preview is open, then applies.
        InPreview([&previewRows](TImportPreviewFm& preview) { previewRows = preview.ListQr->RecordCount(); }, true);
        ImportSheet(Fixture(file));
        // The same nine rows must come from each of the three formats.
        QCOMPARE(previewRows, 9);
        QCOMPARE(CommittedCount("Books"), 9);
        // Seven authors for nine books; the title checked below has no author.
        QCOMPARE(CommittedCount("Authors"), 7);
        // The rating keeps its decimal comma, and the comment's semicolon and single quotes
        // survive.
        QCOMPARE(Committed(QStringLiteral("SELECT Rating || '|' || Comment FROM Books WHERE Title = 'Пикник на "
                                          "обочине'")),
                 QVariant(QStringLiteral("4,5|с братом; 'Зона'")));
        // The date cell is stored as the text 08.03.2021.
        QCOMPARE(Committed(QStringLiteral("SELECT Comment FROM Books WHERE Title = 'Мы'")),
                 QVariant(QStringLiteral("08.03.2021")));
        QCOMPARE(Committed(QStringLiteral("SELECT count(*) FROM Books WHERE Title = 'Слово о полку Игореве' AND "
                                          "AuthorID IS NULL")),
                 QVariant(1));
        // One status per step from 2 to 6, in this order.
        QCOMPARE(FStatuses, (QStringList{u"2:Составление списка книг для импорта"_s, u"3:Редактирование списка книг"_s,
                                         u"4:Импорт авторов"_s, u"5:Импорт книг"_s, u"6:Импорт успешно завершен"_s}));
        // Once done, the button shows again and the bar is hidden.
        QVERIFY(FFm->ImportBtn->isVisible());
        QVERIFY(!FFm->ProgressBar->isVisible());
        QCOMPARE(FFm->Status->text(),
                 QStringLiteral("Импорт успешно завершен: добавлено авторов: 7, книг: 9; уже были в библиотеке: 0"));
        QVERIFY(Messages().isEmpty());
    }

    // Builds the text the preview's counts label shows, for comparison.
    static QString Counts(int added, int present) {
        return QStringLiteral("Будут добавлены в базу новые книги: %1; уже есть в библиотеке: %2")
            .arg(added)
            .arg(present);
    }

    // A second import of the same sheet adds nothing and says how many rows the library already had; the preview
    // says so before anything is added.
    void sheetTwice() {
        Open();
        QString counts;
        InPreview([&counts](TImportPreviewFm& preview) { counts = preview.CountsLb->text(); }, true);
        ImportSheet(Fixture(QStringLiteral("books-small.xlsx")));
        // The first import finds all 9 rows new.
        QCOMPARE(counts, Counts(9, 0));
        InPreview([&counts](TImportPreviewFm& preview) { counts = preview.CountsLb->text(); }, true);
        ImportSheet(Fixture(QStringLiteral("books-small.xlsx")));
        // The second finds all 9 already in the library, and Books still holds 9.
        QCOMPARE(counts, Counts(0, 9));
        QCOMPARE(CommittedCount("Books"), 9);
        QCOMPARE(FFm->Status->text(),
                 QStringLiteral("Импорт успешно завершен: добавлено авторов: 0, книг: 0; уже были в библиотеке: 9"));
    }

    // Deleted preview rows are not imported; cancelling imports nothing and leaves no open change behind.
    void previewDeleteAndCancel() {
        Open();
        InPreview(
            [](TImportPreviewFm& preview) {
                preview.ListGd->ClearRowSelection();
                preview.ListGd->SelectRow(0);
                preview.ListGd->SelectRow(2);
                // Two rows are selected and Delete removes both: 9 − 2 = 7.
                QTest::keyClick(preview.ListGd, Qt::Key_Delete);
                QCOMPARE(preview.ListQr->RecordCount(), 7);
                preview.ListGd->ClearRowSelection();
                // With no selection the button still removes a row, leaving 6, and the counts
                // label follows.
                preview.DelBtn->click();
                QCOMPARE(preview.ListQr->RecordCount(), 6);
                QCOMPARE(preview.CountsLb->text(), Counts(6, 0));
            },
            true);
        ImportSheet(Fixture(QStringLiteral("books-small.ods")));
        QCOMPARE(CommittedCount("Books"), 6);
        // The titles from selected rows 0 and 2 are not among the committed books.
        QCOMPARE(Committed(QStringLiteral("SELECT count(*) FROM Books WHERE Title IN ('Война и мир', '1984')")),
                 QVariant(0));

        QString counts;
        InPreview([&counts](TImportPreviewFm& preview) { counts = preview.CountsLb->text(); }, false);
        // This preview ends without applying. Of the xls's 9 rows, 6 match the books already
        // imported and 3 would be new.
        ImportSheet(Fixture(QStringLiteral("books-small.xls")));
        QCOMPARE(counts, Counts(3, 6));
        // Committing here would store any change the cancelled import left open; the count staying
        // at 6 shows there was none.
        TDM::Instance().DB.Commit();
        QCOMPARE(CommittedCount("Books"), 6);
        QVERIFY(!FFm->Status->isVisible());
        QVERIFY(FFm->ImportBtn->isVisible());
    }

    void masks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("surname");
        // Lower case is raised to %TITLE% %LNAME%.
        QTest::newRow("lower case") << QStringLiteral("%title% %lname%") << QStringLiteral("%TITLE% %LNAME%")
                                    << QStringList{u"Книга"_s, u"Фамилия"_s} << QStringLiteral("Война и мир")
                                    << QStringLiteral("Толстой");
        // %FOO% stays in the mask but adds no column.
        QTest::newRow("unknown token takes no column")
            << QStringLiteral("%TITLE% %FOO% %LNAME%") << QStringLiteral("%TITLE% %FOO% %LNAME%")
            << QStringList{u"Книга"_s, u"Фамилия"_s} << QStringLiteral("Война и мир") << QStringLiteral("Толстой");
        // %TITLE% written twice adds its column once.
        QTest::newRow("repeated token takes no column")
            << QStringLiteral("%TITLE%%TITLE% %LNAME%") << QStringLiteral("%TITLE%%TITLE% %LNAME%")
            << QStringList{u"Книга"_s, u"Фамилия"_s} << QStringLiteral("Война и мир") << QStringLiteral("Толстой");
        // The column order follows the order of the tokens.
        QTest::newRow("surname first") << QStringLiteral("%lname% %title%") << QStringLiteral("%LNAME% %TITLE%")
                                       << QStringList{u"Фамилия"_s, u"Книга"_s} << QStringLiteral("Толстой")
                                       << QStringLiteral("Война и мир");
    }

    // The mask turns to upper case as it is typed; its columns show in the preview grid and decide what is read.
    void masks() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, columns);
        QFETCH(QString, title);
        QFETCH(QString, surname);
        Open();
        FFm->pc->setCurrentWidget(FFm->TabSheet2);
        // A middle click empties the mask, and with no mask the preview table has no columns.
        QTest::mouseClick(FFm->MaskEd, Qt::MiddleButton);
        QCOMPARE(FFm->MaskEd->text(), QString());
        QCOMPARE(FFm->PreviewTb->columnCount(), 0);
        TypeText(FFm->MaskEd, typed);
        QCOMPARE(FFm->MaskEd->text(), shown);
        QCOMPARE(PreviewColumns(), columns);
        QString first;
        InPreview(
            [&first](TImportPreviewFm& preview) {
                // Columns 1 and 2 of the first staged row hold the mask's columns in mask order,
                // so "surname first" gives "Толстой|Война и мир".
                first = preview.ListQr->Text(0, 1) + u'|' + preview.ListQr->Text(0, 2);
            },
            false);
        ImportSheet(Fixture(QStringLiteral("books-small.xlsx")));
        QCOMPARE(first, title + u'|' + surname);
    }

    void startRows_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("rows");
        // The fixture's last filled row is 10. Start 1 reads 10 rows, header included; start 10
        // reads one row; start 11 or more reads none.
        QTest::newRow("header read as a book") << 1 << 10;
        QTest::newRow("last row") << 10 << 1;
        QTest::newRow("past the end") << 11 << 0;
        QTest::newRow("far past the end") << 999 << 0;
    }

    // The start row counts from 1; past the last row nothing is read, and the user is told why.
    void startRows() {
        QFETCH(int, start);
        QFETCH(int, rows);
        Open();
        int shown = -1;
        // With nothing to read no preview opens, so no step is set and shown stays -1.
        if (rows > 0)
            InPreview([&shown](TImportPreviewFm& preview) { shown = preview.ListQr->RecordCount(); }, false);
        ImportSheet(Fixture(QStringLiteral("books-small.xls")), QString(), start);
        QCOMPARE(shown, rows > 0 ? rows : -1);
        if (rows > 0)
            QVERIFY(Messages().isEmpty());
        else
            QCOMPARE(Messages(), QStringList{QStringLiteral("Нечего импортировать: в файле «books-small.xls» импорт "
                                                            "начинается со строки %1, а последняя заполненная строка "
                                                            "первого листа — 10.")
                                                 .arg(start)});
        QVERIFY(FFm->ImportBtn->isVisible());
    }

    void checks_data() {
        // database true fills the database path and clicks import; false goes through the sheet
        // tab with the given mask.
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("/нет/такого.xls");
        QTest::newRow("no database path")
            << true << QString() << QString() << QStringLiteral("Укажите путь к базе данных!");
        QTest::newRow("no database file")
            << true << missing << QString() << QStringLiteral("Файл \"/нет/такого.xls\" не существует!");
        // From this row on the mask is set, so each row fails on the check it names.
        QTest::newRow("no sheet path") << false << QString() << QStringLiteral("%TITLE%")
                                       << QStringLiteral("Укажите путь к файлу с данными!");
        QTest::newRow("no sheet file") << false << missing << QStringLiteral("%TITLE%")
                                       << QStringLiteral("Файл \"/нет/такого.xls\" не существует!");
        QTest::newRow("no title") << false << Fixture(QStringLiteral("books-small.xls")) << QStringLiteral("%LNAME%")
                                  << QStringLiteral("Столбец \"Книга\" (%TITLE%) является обязательным!");
        // The doubled backslash leaves one literal backslash in "и\или".
        QTest::newRow("name without surname")
            << false << Fixture(QStringLiteral("books-small.xls")) << QStringLiteral("%TITLE% %FNAME%")
            << QStringLiteral("Если вы указываете имя (%FNAME%) и\\или отчество (%PNAME%), то столбец \"Фамилия\" "
                              "(%LNAME%) является обязательным!");
    }

    // Each check names what is missing in one message and starts nothing.
    void checks() {
        QFETCH(bool, database);
        QFETCH(QString, path);
        QFETCH(QString, mask);
        QFETCH(QString, message);
        Open();
        if (database) {
            FFm->DBPathEd->setText(path);
            FFm->ImportBtn->click();
        } else {
            ImportSheet(path, mask);
        }
        QCOMPARE(Messages(), QStringList{message});
        // No status was recorded, so no import step started.
        QVERIFY(FStatuses.isEmpty());
        QVERIFY(FFm->ImportBtn->isVisible());
    }

    void badFiles_data() {
        QTest::addColumn<bool>("database");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // Each file is written to the current directory; its name must appear in the one message
        // shown.
        QTest::newRow("text as a database") << true << QByteArray("not a database\n") << QStringLiteral("чужой.sqlite");
        QTest::newRow("empty workbook") << false << QByteArray() << QStringLiteral("пустая.xlsx");
        QTest::newRow("text as a workbook") << false << QByteArray("Title;Author\n") << QStringLiteral("текст.ods");
    }

    // A file that cannot be read is named in the message; the library and the window stay as they were.
    void badFiles() {
        QFETCH(bool, database);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        Open();
        const QString path = QDir::current().filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (database) {
            FFm->DBPathEd->setText(path);
            FFm->ImportBtn->click();
        } else {
            ImportSheet(path);
        }
        const QStringList messages = Messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(name), qPrintable(messages[0]));
        QVERIFY(FFm->ImportBtn->isVisible());
        QVERIFY(!FFm->ProgressBar->isVisible());
        // Nothing was committed.
        QCOMPARE(CommittedCount("Books"), 0);
    }

    void fromDatabase_data() {
        QTest::addColumn<bool>("plans");
        QTest::addColumn<bool>("journal");
        QTest::newRow("everything") << true << true;
        QTest::newRow("books only") << false << false;
    }

    // Another database: books with authors always, plans and journal as ticked, every step shown, the outcome told.
    void fromDatabase() {
        QFETCH(bool, plans);
        QFETCH(bool, journal);
        const QString path = QDir::current().filePath(QStringLiteral("другая.sqlite"));
        {
            // The source holds one author, "Солярис" with that author and "5", and a book without
            // one. It also has one plan for "Солярис" and two journal entries: one for the orphan
            // with a null second date, and one for "Солярис" with both dates.
            TSourceFile source(path);
            const qint64 author = source.Author(QStringLiteral("Лем"), QStringLiteral("Станислав"));
            const qint64 solaris = source.Book(QStringLiteral("Солярис"), author, QStringLiteral("5"));
            const qint64 orphan = source.Book(QStringLiteral("Без автора"));
            QVERIFY(source.Plan(solaris, QStringLiteral("Купить")) > 0);
            QVERIFY(source.Entry(orphan, 2459000.5, QVariant()) > 0);
            QVERIFY(source.Entry(solaris, 2459000.5, 2459010.5) > 0);
            source.Close();
        }
        Open();
        FFm->WLChk->setChecked(plans);
        FFm->RLChk->setChecked(journal);
        // The scripted dialog answers the file chooser with path; the filter it was asked with is
        // checked next.
        FFixture->Dialogs().AnswerFile(path);
        FFm->DBBtn->click();
        const auto& asked = FFixture->Dialogs().ShownDialogs().last();
        QCOMPARE(asked.Text, QStringLiteral("База данных Tomelog|*.sqlite"));
        QCOMPARE(FFm->DBPathEd->text(), path);
        FFm->ImportBtn->click();
        // Authors and books are imported whatever the boxes say; plans and journal entries only
        // when ticked.
        QCOMPARE(CommittedCount("Authors"), 1);
        QCOMPARE(CommittedCount("Books"), 2);
        QCOMPARE(CommittedCount("WishList"), plans ? 1 : 0);
        QCOMPARE(CommittedCount("ReadList"), journal ? 2 : 0);
        // Both rows record six statuses from 2 to 7, whether or not plans and journal are ticked.
        QCOMPARE(FStatuses.first(), QStringLiteral("2:Импорт авторов"));
        QCOMPARE(FStatuses.last(), QStringLiteral("7:Импорт успешно завершен"));
        QCOMPARE(FStatuses.size(), 6);
        // Only the start of the final status is compared.
        QVERIFY2(FFm->Status->text().startsWith(QStringLiteral("Импорт успешно завершен: добавлено авторов: 1, "
                                                               "книг: 2")),
                 qPrintable(FFm->Status->text()));
        QVERIFY(FFm->ImportBtn->isVisible());
    }

    // Each kind of import copies the library as it was before it.
    void importsCopyTheLibraryFirst_data() {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("database") << false;
        QTest::newRow("sheet") << true;
    }
    void importsCopyTheLibraryFirst() {
        QFETCH(bool, sheet);
        // The book is committed before the import, so the copy has something to count.
        DBOperations::AddBook({QStringLiteral("Война и мир"), QString(), QString(), -1});
        FFixture->Db().DB().Commit();
        Open();
        if (sheet) {
            InPreview([](TImportPreviewFm&) {}, true);
            ImportSheet(Fixture(QStringLiteral("books-small.xlsx")));
        } else {
            const QString path = QDir::current().filePath(QStringLiteral("другая.sqlite"));
            {
                TSourceFile source(path);
                source.Book(QStringLiteral("Солярис"), source.Author(QStringLiteral("Лем"), QString()));
                source.Close();
            }
            FFm->DBPathEd->setText(path);
            FFm->ImportBtn->click();
        }
        // More than one book means the import ran.
        QVERIFY(CommittedCount("Books") > 1);
        const QList<TBackupEntry> made = BackupFiles::Made(FFixture->Db().DB());
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().Reason, QStringLiteral("перед импортом"));
        // The copy holds only the book from before the import.
        QCOMPARE(BackupFiles::Count(made.first().Path, QStringLiteral("Books")), 1);
    }

    // The help button shows the mask help; the middle button empties a path; Escape and Ctrl+W close the window.
    void helpKeysAndGestures() {
        Open();
        FFm->pc->setCurrentWidget(FFm->TabSheet2);
        FFm->HelpBtn->click();
        const QString help = Messages().value(0);
        QVERIFY(help.startsWith(QStringLiteral("Введите в поле маски обозначения столбцов")));
        // The help text separates its paragraphs with "\n\r\n\r".
        QVERIFY(help.contains(QStringLiteral("файле.\n\r\n\rВы можете")));
        QVERIFY(help.endsWith(QStringLiteral("маску:\n\r%TITLE% %LNAME%")));
        FFm->TBPathEd->setText(QStringLiteral("/что-то.xls"));
        // The middle click empties the path and leaves focus in the field.
        QTest::mouseClick(FFm->TBPathEd, Qt::MiddleButton);
        QCOMPARE(FFm->TBPathEd->text(), QString());
        QVERIFY(FFm->TBPathEd->hasFocus());
        QTest::keyClick(FFm.get(), Qt::Key_Escape);
        QVERIFY(!FFm->isVisible());
        // The same window is shown again so that Ctrl+W can be checked after Escape.
        QVERIFY(TWindowFixture::Show(*FFm));
        QTest::keyClick(FFm.get(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!FFm->isVisible());
    }
};

TOMELOG_REGISTER_TEST(TestImportFm)
#include "TestImportFm.moc"
