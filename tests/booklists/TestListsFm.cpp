/*
 * Qt Test cases drive the book-lists window end to end against a schema-only database and a folder
 * of XML list files. Helpers in the anonymous namespace write and read list files and fill the
 * library. The test class opens the window, reads back grid rows and combo entries, and answers
 * its modal dialogs in one of two ways: scripted answers set before the click, or zero-delay
 * timers that act on the active modal widget once it opens. Each data-driven case pairs a *_data
 * slot with its test through QFETCH columns, and init and cleanup rebuild everything around every
 * row.
 */
#include "BackupFiles.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "ScriptedDialogs.h"
#include "TempDatabase.h"
#include "booklists/ListAddFm.h"
#include "booklists/ListsFm.h"
#include "editors/LstChooseFm.h"
#include "formats/booklist/ListDocument.h"
#include "formats/booklist/XMLList.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "shell/DataFolder.h"
#include "storage/Backups.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace Qt::StringLiterals;

using TBooks = QList<ListBookRec>;
using TRows = QList<QStringList>;
// Declaring the aliases as metatypes lets them serve as QTest data columns and QFETCH targets;
// addColumn for these types would not compile without it.
Q_DECLARE_METATYPE(TBooks)
Q_DECLARE_METATYPE(TRows)

namespace {

// Resolves a bare file name in the lists folder, so the helpers and the tests touch the same
// folder the window scans.
QString ListPath(const QString& file) {
    return QDir(DataFolder::ListsFolder()).filePath(file);
}

// Saves a document built from the title and books, replacing any file of that name; the save
// result is not checked here.
void WriteList(const QString& file, const QString& title, const TBooks& books) {
    TListDocument::FromBooks(title, books).Save(ListPath(file));
}

// Walks the saved list with Open and First/Eof/Next, collecting every book in file order, so tests
// can check what an apply, rename or failed write left on disk.
TBooks ReadList(const QString& file) {
    TXMLList list(ListPath(file));
    TBooks books;
    list.Open();
    for (list.First(); !list.Eof(); list.Next())
        books.append(list.ReadBook());
    return books;
}

// The library the lists are matched against: a book read twice by an author known by surname only, the same
// title by a fuller name, a planned book and a read book without author.
void FillLibrary() {
    const int bulgakov = DBOperations::AddAuthor({QStringLiteral("Булгаков"), QString(), QString()});
    // The second Булгаков record has a first name. Its copy of the title gets no journal entry,
    // and the "two journal entries" case expects only the two rows of the surname-only book, so
    // that copy must not match.
    const int mikhail = DBOperations::AddAuthor({QStringLiteral("Булгаков"), QStringLiteral("Михаил"), QString()});
    const int tolstoy = DBOperations::AddAuthor({QStringLiteral("Толстой"), QStringLiteral("Лев"), QString()});
    const int master = DBOperations::AddBook({QStringLiteral("Мастер и Маргарита"), QString(), QString(), bulgakov});
    DBOperations::AddBook({QStringLiteral("Мастер и Маргарита"), QString(), QString(), mikhail});
    const int war = DBOperations::AddBook({QStringLiteral("Война и мир"), QString(), QString(), tolstoy});
    // The -1 author id gives the author-less book that the "without author" case matches.
    const int word = DBOperations::AddBook({QStringLiteral("Слово о полку"), QString(), QString(), -1});
    // Two entries on the same book make it stand on two grid rows.
    DBOperations::AddJournalEntry(master, QStringLiteral("NULL"), QStringLiteral("NULL"));
    DBOperations::AddJournalEntry(master, QStringLiteral("NULL"), QStringLiteral("NULL"));
    DBOperations::AddJournalEntry(word, QStringLiteral("NULL"), QStringLiteral("NULL"));
    DBOperations::AddPlan(war, QStringLiteral("Купить"));
    // Committed before any window opens and reads the library.
    TDM::Instance().DB.Commit();
}

// None of these books is in FillLibrary's library, and NewC has no author; planning counts the
// authors and books this makes the window create.
const ListBookRec NewA{u"Новая"_s, u"Новиков"_s, u"Иван"_s, u""_s};
const ListBookRec NewB{u"Вторая"_s, u"Новиков"_s, u"Иван"_s, u""_s};
const ListBookRec NewC{u"Сиротка"_s, u""_s, u""_s, u""_s};

} // namespace

// Every case starts from a fresh fixture made by init. The window exists only after Open, so
// helpers that reach FFm must follow it.
class TestListsFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    // Window under test; cleanup destroys it before the fixture finishes.
    std::unique_ptr<TListsFm> FFm;

    // QVERIFY in a void helper returns only from the helper, so a failed show is recorded while
    // the calling test goes on.
    void Open() {
        FFm = std::make_unique<TListsFm>();
        QVERIFY(TWindowFixture::Show(*FFm));
    }

    // Another window is active in between, so the lists window is met again as the user comes back to it.
    void Reactivate() {
        QWidget other;
        QVERIFY(TWindowFixture::Show(other));
        QVERIFY(TWindowFixture::Show(*FFm));
    }

    // Collects the display text of every cell. As the expected rows show, column 0 holds the row
    // number, 1 the title, 2 the author, 3 the read mark and 4 the planned mark.
    TRows GridRows() const {
        TRows rows;
        TDataSetModel* model = FFm->ListGd->Model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->DisplayText(row, column);
            rows << cells;
        }
        return rows;
    }

    // The box shows the titles read from the files, not the file names.
    QStringList BoxItems() const {
        QStringList items;
        for (int i = 0; i < FFm->ListsCmb->count(); ++i)
            items << FFm->ListsCmb->itemText(i);
        return items;
    }

    // The texts are recorded by the fixture's scripted dialogs, so the count also covers messages
    // shown before a Reactivate.
    QStringList ShownMessages() const { return FFixture->Dialogs().ShownTexts(QStringLiteral("message")); }

    // Must be called before the action that opens the chooser. That action blocks in the modal
    // loop, and the zero-delay timer fires inside it, checks that the first list is preselected
    // and applies.
    void ChooseFirstList() {
        QTimer::singleShot(0, this, [] {
            auto* chooser = qobject_cast<TLstChooseFm*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            QCOMPARE(chooser->ListCmb->currentIndex(), 0);
            chooser->ApplyBtn->click();
        });
    }

private slots:
    void init() {
        FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::Schema);
        // WriteList saves into this folder, so it must exist before any case writes.
        QVERIFY(QDir().mkpath(DataFolder::ListsFolder()));
    }

    void cleanup() {
        // The window goes first, while the fixture it depends on is still alive.
        FFm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    void matching_data() {
        QTest::addColumn<TBooks>("books");
        QTest::addColumn<TRows>("rows");
        QTest::addColumn<QList<int>>("palettes");
        // Palettes are kept as ints so the column can be a QList<int>; matching casts PaletteFor
        // back to int to compare.
        const int plain = int(CellPainter::Palette::Default);
        const int read = int(CellPainter::Palette::Green);
        const int planned = int(CellPainter::Palette::Yellow);
        QTest::newRow("two journal entries, two rows")
            << TBooks{{u"Мастер и Маргарита"_s, u"Булгаков"_s, u""_s, u""_s}}
            << TRows{{u"1"_s, u"Мастер и Маргарита"_s, u"Булгаков"_s, u"Да"_s, u""_s},
                     {u"2"_s, u"Мастер и Маргарита"_s, u"Булгаков"_s, u"Да"_s, u""_s}}
            << QList<int>{read, read};
        QTest::newRow("surname only misses a fuller name")
            << TBooks{{u"Война и мир"_s, u"Толстой"_s, u""_s, u""_s}}
            << TRows{{u"1"_s, u"Война и мир"_s, u"Толстой"_s, u""_s, u""_s}} << QList<int>{plain};
        QTest::newRow("planned") << TBooks{{u"Война и мир"_s, u"Толстой"_s, u"Лев"_s, u""_s}}
                                 << TRows{{u"1"_s, u"Война и мир"_s, u"Толстой Лев"_s, u""_s, u"Да"_s}}
                                 << QList<int>{planned};
        QTest::newRow("without author") << TBooks{{u"Слово о полку"_s, u""_s, u""_s, u""_s}}
                                        << TRows{{u"1"_s, u"Слово о полку"_s, u""_s, u"Да"_s, u""_s}}
                                        << QList<int>{read};
        // The lowercase title finds no library book, so title matching is case-sensitive here.
        QTest::newRow("case counts") << TBooks{{u"мастер и маргарита"_s, u"Булгаков"_s, u""_s, u""_s}}
                                     << TRows{{u"1"_s, u"мастер и маргарита"_s, u"Булгаков"_s, u""_s, u""_s}}
                                     << QList<int>{plain};
    }

    // Each list book stands on one row per matching journal entry and plan, with its state in words and colour.
    void matching() {
        QFETCH(TBooks, books);
        QFETCH(TRows, rows);
        QFETCH(QList<int>, palettes);
        // The library is filled before Open, because the rows are matched when the window loads
        // the list.
        FillLibrary();
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Проверка"), books);
        Open();
        QCOMPARE(BoxItems(), QStringList{u"Проверка"_s});
        QCOMPARE(GridRows(), rows);
        for (int row = 0; row < palettes.size(); ++row)
            QCOMPARE(int(FFm->ListGd->PaletteFor(row)), palettes[row]);
    }

    // Lists keep file-name order; a broken file is reported once, naming it, and hides no other list.
    void malformedAmongGood() {
        // The names are picked so that numeric order (2, 5, 7, 10) differs from plain string
        // order, where list10 sorts before list2. The expected box order Второй, Седьмой, Десятый
        // follows the numbers.
        WriteList(QStringLiteral("list10.xml"), QStringLiteral("Десятый"), {NewA});
        WriteList(QStringLiteral("list2.xml"), QStringLiteral("Второй"), {NewB, NewC});
        QFile broken(ListPath(QStringLiteral("list5.xml")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<?xml version=\"1.0\"?>\n<list>\n<title>Сломанный</title>\n<book title=\"x\">\n");
        broken.close();
        WriteList(QStringLiteral("list7.xml"), QStringLiteral("Седьмой"), {NewC});
        Open();
        QCOMPARE(BoxItems(), (QStringList{u"Второй"_s, u"Седьмой"_s, u"Десятый"_s}));
        QCOMPARE(FFm->ListsCmb->currentIndex(), 0);
        // The first list shown, Второй, holds NewB and NewC, hence two rows.
        QCOMPARE(GridRows().size(), 2);
        QStringList messages = ShownMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("list5.xml")) && messages[0].contains(QStringLiteral("строка 5")),
                 qPrintable(messages[0]));
        // Coming back must neither show the broken file's message again nor drop a list.
        Reactivate();
        QCOMPARE(ShownMessages().size(), 1);
        QCOMPARE(BoxItems().size(), 3);
    }

    // A click on "#" leaves the order; "Книга" cycles ascending, descending and back to the list's order.
    void sorting() {
        // The books are written in the order A, C, B, so neither ascending nor descending title
        // order matches the list's order.
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Сорт"), {NewA, NewC, NewB});
        Open();
        const auto titles = [this] {
            QStringList list;
            for (const QStringList& row : GridRows())
                list << row[0] + row[1];
            return list;
        };
        // The query text is kept to show that the "#" click leaves the query as it was, and that
        // the third "Книга" click returns to this same text.
        const QString unsorted = FFm->ListQr->SQL();
        emit FFm->ListGd->TitleClick(0);
        QCOMPARE(FFm->ListQr->SQL(), unsorted);
        // Each expected entry is the row number joined to the title. After sorting, the numbers
        // still run 1, 2, 3 down the grid, so they count shown rows rather than list positions.
        QCOMPARE(titles(), (QStringList{u"1Новая"_s, u"2Сиротка"_s, u"3Вторая"_s}));
        emit FFm->ListGd->TitleClick(1);
        QCOMPARE(titles(), (QStringList{u"1Вторая"_s, u"2Новая"_s, u"3Сиротка"_s}));
        emit FFm->ListGd->TitleClick(1);
        QCOMPARE(titles(), (QStringList{u"1Сиротка"_s, u"2Новая"_s, u"3Вторая"_s}));
        emit FFm->ListGd->TitleClick(1);
        QCOMPARE(titles(), (QStringList{u"1Новая"_s, u"2Сиротка"_s, u"3Вторая"_s}));
        QCOMPARE(FFm->ListQr->SQL(), unsorted);
    }

    void planning_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("planned");
        QTest::addColumn<int>("authors");
        // With rows 2 and 0 selected, the current row 1 (Вторая) is not planned. Only Новиков is
        // created, since NewC has no author.
        QTest::newRow("two selected") << QList<int>{2, 0} << 1 << QStringList{u"Новая"_s, u"Сиротка"_s} << 1;
        QTest::newRow("none selected, the current row") << QList<int>{} << 1 << QStringList{u"Вторая"_s} << 1;
        // Current row 2 is NewC, which has no author, so no author row is made.
        QTest::newRow("author-less alone") << QList<int>{} << 2 << QStringList{u"Сиротка"_s} << 0;
    }

    // The chosen books become committed plans, with the authors and books the library lacked, and show as planned.
    void planning() {
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(QStringList, planned);
        QFETCH(int, authors);
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("План"), {NewA, NewB, NewC});
        Open();
        FFm->ListGd->setCurrentIndex(FFm->ListGd->model()->index(current, 1));
        // Moving the cursor selects its row; the rows a user picks with Ctrl are the selection here.
        FFm->ListGd->ClearRowSelection();
        for (int row : selected)
            FFm->ListGd->SelectRow(row);
        // Armed before Ctrl+H, since the shortcut opens the chooser modally and blocks.
        ChooseFirstList();
        QTest::keyClick(FFm.get(), Qt::Key_H, Qt::ControlModifier);
        TTempDatabase& db = FFixture->Db();
        // ORDER BY Title makes the result independent of the order in which plans were added; each
        // expected list is written already sorted.
        QCOMPARE(db.Committed(QStringLiteral("SELECT group_concat(Title, ',') FROM (SELECT Title FROM WishList JOIN "
                                             "Books ON BookID = Books.ROWID WHERE WLName = 'default' ORDER BY Title)"))
                     .toString(),
                 planned.join(u','));
        QCOMPARE(db.Committed(QStringLiteral("SELECT count(*) FROM Authors")).toInt(), authors);
        // The database starts with the schema only, so each planned list book must have added
        // exactly one book.
        QCOMPARE(db.Committed(QStringLiteral("SELECT count(*) FROM Books")).toInt(), planned.size());
        // After planning, the cursor is expected back on the first record.
        QCOMPARE(FFm->ListQr->RecNo(), 1);
        for (const QStringList& row : GridRows())
            QCOMPARE(row[4], planned.contains(row[1]) ? QStringLiteral("Да") : QString());
    }

    void rename_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("expected");
        // The ampersand, angle brackets and quotes must come back unchanged from the file, so the
        // save has to escape them and the read has to unescape them.
        QTest::newRow("new name") << std::optional<QString>(QStringLiteral("Новое & <имя> \"x\""))
                                  << QStringLiteral("Новое & <имя> \"x\"");
        // An empty answer is kept as an empty title, not refused.
        QTest::newRow("empty name") << std::optional<QString>(QString()) << QString();
        // An empty optional stands for a cancelled prompt, so the title stays as written.
        QTest::newRow("cancelled") << std::optional<QString>() << QStringLiteral("Первый");
    }

    // A rename rewrites only the title of the file, which keeps its name and books; the next scan shows it.
    void rename() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, expected);
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Первый"), {NewA, NewC});
        WriteList(QStringLiteral("list1.xml"), QStringLiteral("Второй"), {NewB});
        Open();
        // The answer is queued before the click that asks for it.
        FFixture->Dialogs().AnswerText(answer);
        FFm->EditList->click();
        QCOMPARE(FFm->ListsCmb->currentText(), expected);
        QCOMPARE(TXMLList(ListPath(QStringLiteral("list0.xml"))).Title(), expected);
        QCOMPARE(ReadList(QStringLiteral("list0.xml")), (TBooks{NewA, NewC}));
        // The rename neither adds a file nor renames list0.xml.
        QCOMPARE(QDir(DataFolder::ListsFolder()).entryList(QDir::Files), (QStringList{u"list0.xml"_s, u"list1.xml"_s}));
        Reactivate();
        QCOMPARE(BoxItems(), (QStringList{expected, u"Второй"_s}));
    }

    void deleting_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("rows");
        // Answer 0 is the first button, "Да", and 1 is "Отмена", in the order the Buttons check
        // expects.
        QTest::newRow("yes") << 0 << QStringList{u"list1.xml"_s} << QStringList{u"Второй"_s} << 1;
        QTest::newRow("cancel") << 1 << QStringList{u"list0.xml"_s, u"list1.xml"_s}
                                << QStringList{u"Первый"_s, u"Второй"_s} << 2;
    }

    // "Да" deletes the file and shows the first list left; any other answer changes nothing.
    void deleting() {
        QFETCH(int, answer);
        QFETCH(QStringList, files);
        QFETCH(QStringList, items);
        QFETCH(int, rows);
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Первый"), {NewA, NewC});
        WriteList(QStringLiteral("list1.xml"), QStringLiteral("Второй"), {NewB});
        Open();
        FFixture->Dialogs().AnswerQuestion(answer);
        FFm->DelList->click();
        // The last dialog recorded is the confirmation the delete asked.
        const auto& asked = FFixture->Dialogs().ShownDialogs().last();
        QCOMPARE(asked.Caption, QStringLiteral("Удаление списка"));
        QCOMPARE(asked.Text, QStringLiteral("Удалить список Первый?"));
        QCOMPARE(asked.Buttons, (QStringList{u"Да"_s, u"Отмена"_s}));
        QCOMPARE(QDir(DataFolder::ListsFolder()).entryList(QDir::Files), files);
        QCOMPARE(BoxItems(), items);
        QCOMPARE(FFm->ListsCmb->currentIndex(), 0);
        QCOMPARE(GridRows().size(), rows);
    }

    // The deleted list's file is kept with the copies, beside a copy of the database.
    void deletingKeepsACopyOfTheFile() {
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Первый"), {NewA, NewC});
        const QByteArray bytes = FileBytes::Read(ListPath(QStringLiteral("list0.xml")));
        Open();
        FFixture->Dialogs().AnswerQuestion(0);
        FFm->DelList->click();
        QVERIFY(!QFileInfo::exists(ListPath(QStringLiteral("list0.xml"))));
        // Exactly one backup is recorded, with this reason.
        QCOMPARE(BackupFiles::Reasons(FFixture->Db().DB()), QStringList({u"перед удалением списка"_s}));
        const QDir kept(TBackups(FFixture->Db().DB()).Folder() + QStringLiteral("/Lists"));
        const QStringList files = kept.entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // Only the name's ending is checked; the text before the space is not. The byte comparison
        // then shows the copy matches the file as written.
        QVERIFY2(files.first().endsWith(QStringLiteral(" list0.xml")), qPrintable(files.first()));
        QCOMPARE(FileBytes::Read(kept.filePath(files.first())), bytes);
    }

    void exporting_data() {
        QTest::addColumn<bool>("keys");
        QTest::newRow("Ctrl+S") << true;
        QTest::newRow("row menu") << false;
    }

    // The export carries the list's name as its title, and the list's books.
    void exporting() {
        QFETCH(bool, keys);
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Мой <список>"), {NewA, NewC});
        Open();
        // Puts the page template under Reports in the current directory before the export runs.
        QVERIFY(QDir().mkpath(QStringLiteral("Reports")));
        QVERIFY(QFile::copy(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/List_page.lrf"),
                            QStringLiteral("Reports/List_page.lrf")));
        const QString path = QDir::current().filePath(QStringLiteral("Список.html"));
        // Answers the save dialog with the target path in the current directory.
        FFixture->Dialogs().AnswerSave(path, 4);
        if (keys)
            QTest::keyClick(FFm->ListGd, Qt::Key_S, Qt::ControlModifier);
        else
            FFm->ExportItm->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        // The list name's angle brackets must appear escaped in the page.
        QVERIFY2(page.contains(QStringLiteral("Список «Мой &lt;список&gt;»")), qPrintable(page.left(2000)));
        QVERIFY(page.contains(QStringLiteral("Новая")) && page.contains(QStringLiteral("Сиротка")));
        // The row numbers reach the file too.
        QVERIFY2(page.contains(QStringLiteral(">2</td>")), qPrintable(page.right(1500)));
    }

    // Ctrl+A selects every row; Escape closes the window.
    void keys() {
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Ключи"), {NewA, NewB, NewC});
        Open();
        // Sent to the window rather than to the grid.
        QTest::keyClick(FFm.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(FFm->ListGd->SelectedCount(), 3);
        QTest::keyClick(FFm.get(), Qt::Key_Escape);
        QVERIFY(!FFm->isVisible());
    }

    // Runs the list editor the window opens: step edits it, then Apply or Escape closes it.
    void InEditor(std::function<void(TListAddFm&)> step, bool apply) {
        // The step and flag are captured by value because the timer fires after InEditor has
        // returned, inside the editor's modal loop.
        QTimer::singleShot(0, this, [step, apply] {
            auto* editor = qobject_cast<TListAddFm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            step(*editor);
            if (apply)
                editor->ApplyBtn->click();
            // If an apply failed and left the editor open, or no apply was asked for, reject ends
            // the modal loop; otherwise the click that opened the editor would never return.
            if (editor->isVisible())
                editor->reject();
        });
    }

    // With an empty folder the editor makes the first list, which the window then shows.
    void newListFromEmptyFolder() {
        FillLibrary();
        Open();
        QCOMPARE(FFm->ListsCmb->count(), 0);
        InEditor(
            [](TListAddFm& editor) {
                editor.ListNameEd->setText(QStringLiteral("Новый"));
                // The library rows are found by their "title (author)" text; making a row current
                // is enough for AddBtn to take it.
                TDataSetModel* model = editor.BooksTb->Model();
                for (int row = 0; row < model->rowCount(); ++row)
                    if (model->DisplayText(row, 0) == QStringLiteral("Мастер и Маргарита (Булгаков)"))
                        editor.BooksTb->setCurrentIndex(model->index(row, 0));
                editor.AddBtn->click();
                QCOMPARE(editor.ListLb->count(), 1);
            },
            true);
        // Blocks until the timer's step closes the editor.
        FFm->AddList->click();
        QCOMPARE(BoxItems(), QStringList{u"Новый"_s});
        QCOMPARE(FFm->ListsCmb->currentIndex(), 0);
        // The first list made in an empty folder is saved as list0.xml.
        QCOMPARE(ReadList(QStringLiteral("list0.xml")),
                 (TBooks{{u"Мастер и Маргарита"_s, u"Булгаков"_s, u""_s, u""_s}}));
        // The chosen book has two journal entries, hence two rows.
        QCOMPARE(GridRows().size(), 2);
    }

    void editing_data() {
        QTest::addColumn<bool>("apply");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<TBooks>("books");
        QTest::newRow("applied") << true << QStringList{u"Первый"_s, u"Другое имя"_s} << TBooks{NewC};
        QTest::newRow("cancelled") << false << QStringList{u"Первый"_s, u"Второй"_s} << TBooks{NewB, NewC};
    }

    // Ctrl+E edits the list on screen: applied, the box and the grid show the new name and books.
    void editing() {
        QFETCH(bool, apply);
        QFETCH(QStringList, items);
        QFETCH(TBooks, books);
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Первый"), {NewA});
        WriteList(QStringLiteral("list1.xml"), QStringLiteral("Второй"), {NewB, NewC});
        Open();
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to make the
        // window load the second list as a user's choice would.
        FFm->ListsCmb->setCurrentIndex(1);
        emit FFm->ListsCmb->activated(1);
        InEditor(
            [](TListAddFm& editor) {
                QCOMPARE(editor.ListNameEd->text(), QStringLiteral("Второй"));
                QCOMPARE(editor.ListLb->count(), 2);
                // Row 0 is NewB, so deleting it leaves NewC, the book the applied case expects.
                editor.ListLb->setCurrentRow(0);
                QTest::keyClick(editor.ListLb, Qt::Key_Delete);
                editor.ListNameEd->setText(QStringLiteral("Другое имя"));
            },
            apply);
        // Sent to the grid, as a user would press it there.
        QTest::keyClick(FFm->ListGd, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(BoxItems(), items);
        QCOMPARE(ReadList(QStringLiteral("list1.xml")), books);
        QCOMPARE(GridRows().size(), books.size());
        // Column 1 holds the title.
        QCOMPARE(GridRows()[0][1], books[0].Title);
    }

    void reactivation_data() {
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("shownList");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("readMark");
        // readMark is the first row's read column. Only the database case, which records Вторая by
        // Новиков Иван as read, expects "Да".
        QTest::newRow("nothing changed") << "nothing" << 1 << QStringList{u"Вторая"_s, u"Сиротка"_s} << QString();
        QTest::newRow("a list file written") << "file" << 0 << QStringList{u"Сиротка"_s} << QString();
        QTest::newRow("a book read meanwhile") << "database" << 1 << QStringList{u"Вторая"_s, u"Сиротка"_s} << "Да";
    }

    // Coming back to the window keeps the chosen list without reading the folder again; a changed list file is
    // read again (the first list is shown), a changed database gives the rows their new marks.
    void reactivation() {
        QFETCH(QString, between);
        QFETCH(int, shownList);
        QFETCH(QStringList, titles);
        QFETCH(QString, readMark);
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Первый"), {NewA});
        WriteList(QStringLiteral("list1.xml"), QStringLiteral("Второй"), {NewB, NewC});
        Open();
        FFm->ListsCmb->setCurrentIndex(1);
        emit FFm->ListsCmb->activated(1);
        if (between == QLatin1String("file"))
            WriteList(QStringLiteral("list0.xml"), QStringLiteral("Первый"), {NewC});
        if (between == QLatin1String("database")) {
            // The book is added with NewB's exact title, surname and name so that it matches, and
            // the read entry is inserted straight into ReadList and committed.
            const int book = DBOperations::AddBook(
                {QStringLiteral("Вторая"), QString(), QString(),
                 DBOperations::AddAuthor({QStringLiteral("Новиков"), QStringLiteral("Иван"), QString()})});
            TDM::Instance().DB.ExecuteDirect(
                QStringLiteral("INSERT INTO ReadList (BookID, StartDate, EndDate) VALUES (%1, NULL, NULL)").arg(book));
            TDM::Instance().DB.Commit();
        }
        Reactivate();
        QCOMPARE(FFm->ListsCmb->currentIndex(), shownList);
        QStringList shown;
        for (const QStringList& row : GridRows())
            shown << row[1];
        QCOMPARE(shown, titles);
        QCOMPARE(GridRows()[0][3], readMark);
    }

    // An apply that could not write the file, then cancelled, leaves the grid showing the list as saved.
    void failedApplyThenCancel() {
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Первый"), {NewA, NewB});
        Open();
        InEditor(
            [](TListAddFm& editor) {
                editor.ListLb->setCurrentRow(0);
                QTest::keyClick(editor.ListLb, Qt::Key_Delete);
                // The limit lives until the lambda ends, so it is in force during the click. The
                // failed write keeps the editor open, and InEditor then rejects it.
                TFileSizeLimit fullDisk(16);
                editor.ApplyBtn->click();
                QVERIFY(editor.isVisible());
            },
            false);
        FFm->AddBtn->click();
        // The file still holds both books, so the failed apply wrote nothing that lasted.
        QCOMPARE(ReadList(QStringLiteral("list0.xml")), (TBooks{NewA, NewB}));
        QCOMPARE(GridRows().size(), 2);
        // The single message is the report of the failed write.
        QCOMPARE(ShownMessages().size(), 1);
    }

    // Deleting the last list leaves an empty box and an empty grid.
    void deletingLastList() {
        WriteList(QStringLiteral("list0.xml"), QStringLiteral("Один"), {NewA, NewB});
        Open();
        QCOMPARE(GridRows().size(), 2);
        FFixture->Dialogs().AnswerQuestion(0);
        FFm->DelList->click();
        // The folder is left with no files at all.
        QVERIFY(QDir(DataFolder::ListsFolder()).entryList(QDir::Files).isEmpty());
        QCOMPARE(FFm->ListsCmb->count(), 0);
        QCOMPARE(GridRows().size(), 0);
    }
};

// The moc output is included because the Q_OBJECT class is defined in this .cpp file.
TOMELOG_REGISTER_TEST(TestListsFm)
#include "TestListsFm.moc"
