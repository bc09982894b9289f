/*
 * Drives the authors window through its widgets, keys and mouse clicks on top of the fixture
 * library. After each step it checks the list, the edit panel's state and the committed database.
 * Each test slot calls Start, which fills the library (running an optional script first), then
 * builds and shows a fresh TAuthorsFm. init and cleanup create and tear down a TWindowFixture
 * around every test; its dialog recorder answers queued questions and also lists every dialog
 * shown. Helpers read the grid's Name column, move the current record, tell edited fields from
 * shown ones by their white base colour, and query committed data.
 */
#include "BackupFiles.h"
#include "ColumnTexts.h"
#include "LibraryFixture.h"
#include "TestRegistry.h"
#include "TypeText.h"
#include "WindowFixture.h"
#include "library/AuthorsFm.h"
#include "library/LibraryQueries.h"
#include "output/DBGrid.h"
#include "output/DatabaseReplaced.h"
#include "output/FilterEdit.h"
#include "shell/Settings.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
// Exact texts of the two refusals the window gives when adding an author; they are compared whole
// against the recorded dialogs, in the order they appear.
const QString SurnameMessage = QStringLiteral("Поле \"Фамилия\" является обязательным");
const QString DuplicateMessage = QStringLiteral("Такой автор уже есть в базе");
} // namespace

// The authors window driven as a user meets it; the database is checked after every change.
class TestAuthorsFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    // Built anew in each Start and released in cleanup before the fixture finishes.
    std::unique_ptr<TAuthorsFm> FFm;
    // Row ids handed back by the fixture, used to check one author's row by ROWID.
    LibraryFixture::Ids FIds{};

    void Start(const QString& beforeOpening = QString()) {
        // Any script runs and is committed before the window is built, so the window's first query
        // already sees it.
        FIds = LibraryFixture::Fill(beforeOpening);
        FFm = std::make_unique<TAuthorsFm>();
        QVERIFY(TWindowFixture::Show(*FFm));
    }

    // Display texts of the grid's Name column, each name followed by its book count in brackets,
    // e.g. "Толстой Лев Николаевич (2)".
    QStringList Names() const { return ColumnTexts(*FFm->AuthorsQr, QStringLiteral("Name")); }

    QString Current(const char* field) const {
        return FFm->AuthorsQr->FieldByName(QString::fromLatin1(field)).AsString();
    }

    void GoTo(const QString& name) {
        // The row is found by its displayed text, count included. indexOf gives 0-based rows while
        // SetRecNo counts from 1, so "Пушкин Александр (0)", third in the list, becomes record 3.
        const int row = int(Names().indexOf(name));
        QVERIFY2(row >= 0, qPrintable(name));
        FFm->AuthorsQr->SetRecNo(row + 1);
    }

    // The tests read a white base colour as a field being edited, and any other colour as a row
    // that is only being shown.
    bool IsWhite(QLineEdit* field) const { return field->palette().color(QPalette::Base) == QColor(Qt::white); }

    // Texts of every dialog shown so far, in the order they appeared, for comparing refusal
    // messages.
    QStringList Messages() const {
        QStringList texts;
        for (const auto& shown : FFixture->Dialogs().ShownDialogs())
            texts << shown.Text;
        return texts;
    }

    // Reads one value through the fixture's Committed query; the tests use it to check what has
    // reached the database.
    QVariant Committed(const QString& sql) const { return FFixture->Db().Committed(sql); }

private slots:
    void init() { FFixture = std::make_unique<TWindowFixture>(); }

    void cleanup() {
        // The window is released before Finish, so it is already gone when the fixture closes
        // down.
        FFm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    void replacedDatabaseIsReadAgainAtOnce() {
        Start();
        TConnection& db = FFixture->Db().DB();
        const QString path = db.DatabaseName();
        // A restore puts another file in place under a closed connection.
        db.Close();
        // A second, raw SQLite handle writes Гоголь into the same file while the window's
        // connection is closed, so the window cannot have read that row before.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "INSERT INTO Authors (LName) VALUES ('Гоголь')", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        db.Open();
        // The checks right after Announce run without any wait, so the window's query must be
        // reopened and read again synchronously inside this call.
        TDatabaseReplaced::Instance().Announce();
        QVERIFY(FFm->AuthorsQr->Active());
        // Гоголь has no books, so he is listed with (0); if he is missing, the whole list is
        // printed.
        QVERIFY2(Names().contains(u"Гоголь (0)"_s), qPrintable(Names().join(u", "_s)));
    }

    void listsEveryAuthorWithBookCountInNameOrder() {
        Start();
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Авторы"));
        QCOMPARE(FFm->minimumSize(), QSize(450, 225));
        // With no filter text, the query is the base authors SQL with nothing added but the two
        // trailing spaces, which are compared as part of the text.
        QCOMPARE(FFm->AuthorsQr->SQL(), AuthorsBaseSQL() + QStringLiteral("  "));
        // The list is ordered by displayed name, so the Latin O'Brien comes before every Cyrillic
        // name. The counts follow the fixture: Tolstoy has War and Anna, O'Brien and Д"Артаньян
        // have one book each, and Pushkin has none.
        QCOMPARE(Names(), QStringList({u"O'Brien (1)"_s, u"Д\"Артаньян (1)"_s, u"Пушкин Александр (0)"_s,
                                       u"Толстой Лев Николаевич (2)"_s}));
        // The panel shows the first row, grey, as a row being shown rather than edited.
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("O'Brien"));
        QVERIFY(!FFm->NewAuthor());
        QVERIFY(!IsWhite(FFm->LNameEd));
        GoTo(u"Толстой Лев Николаевич (2)"_s);
        QCOMPARE(FFm->FNameEd->text(), QStringLiteral("Лев"));
        QCOMPARE(FFm->PNameEd->text(), QStringLiteral("Николаевич"));
        QVERIFY(!IsWhite(FFm->FNameEd));
        // Typing in one field turns only that field white; the untouched patronymic stays grey.
        FFm->FNameEd->setText(QStringLiteral("Алексей"));
        QVERIFY(IsWhite(FFm->FNameEd));
        QVERIFY(!IsWhite(FFm->PNameEd));
        // Cancel brings back the stored first name and the grey look of a shown row.
        FFm->CancelBtn->click();
        QCOMPARE(FFm->FNameEd->text(), QStringLiteral("Лев"));
        QVERIFY(!IsWhite(FFm->FNameEd));
    }

    void filterNarrowsOnEveryChange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        const QStringList all{u"O'Brien (1)"_s, u"Д\"Артаньян (1)"_s, u"Пушкин Александр (0)"_s,
                              u"Толстой Лев Николаевич (2)"_s};
        // The filter matches the whole displayed text, count included, so "(2)" finds Tolstoy and
        // "(1)" finds both authors with one book.
        QTest::newRow("empty") << QString() << all;
        QTest::newRow("part of a name") << QStringLiteral("Лев") << QStringList{u"Толстой Лев Николаевич (2)"_s};
        QTest::newRow("count (2)") << QStringLiteral("(2)") << QStringList{u"Толстой Лев Николаевич (2)"_s};
        QTest::newRow("count (1)") << QStringLiteral("(1)") << QStringList{u"O'Brien (1)"_s, u"Д\"Артаньян (1)"_s};
        // % stands for any run of characters, so "П%(0" needs a П somewhere before "(0", and only
        // Pushkin's line has both.
        QTest::newRow("wildcard") << QStringLiteral("П%(0") << QStringList{u"Пушкин Александр (0)"_s};
        QTest::newRow("apostrophe") << QStringLiteral("O'B") << QStringList{u"O'Brien (1)"_s};
        QTest::newRow("double quote") << QStringLiteral("Д\"А") << QStringList{u"Д\"Артаньян (1)"_s};
        // Quotes and SQL words in the text are taken literally; no name contains this string, so
        // the list is empty.
        QTest::newRow("no match") << QStringLiteral("') OR 1=1 --") << QStringList{};
        // Case is ignored for Cyrillic as well: "пушкин" finds Пушкин, "ТОЛСТОЙ ЛЕВ" finds Tolstoy
        // and "д\"а" finds Д"Артаньян.
        QTest::newRow("lower case") << QStringLiteral("пушкин") << QStringList{u"Пушкин Александр (0)"_s};
        QTest::newRow("upper case") << QStringLiteral("ТОЛСТОЙ ЛЕВ") << QStringList{u"Толстой Лев Николаевич (2)"_s};
        QTest::newRow("д for Д, a for A") << QStringLiteral("д\"а") << QStringList{u"Д\"Артаньян (1)"_s};
    }

    void filterNarrowsOnEveryChange() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        Start();
        // Focus is set first, so the placeholder has already left the field before the text is
        // set.
        FFm->FilterEd->setFocus();
        FFm->FilterEd->setText(text);
        QCOMPARE(Names(), names);
        // An empty result leaves the surname field empty; otherwise it shows the surname of the
        // current record.
        QCOMPARE(FFm->LNameEd->text(), names.isEmpty() ? QString() : Current("LName"));
    }

    // A reader types the name as it comes, in lower case, key by key.
    void typedLowerCaseNameFindsTheAuthor() {
        Start();
        FFm->FilterEd->setFocus();
        // TypeText sends the text one key at a time, so the filter runs again on every partial
        // word before the final one leaves only Tolstoy.
        TypeText(FFm->FilterEd, QStringLiteral("толстой"));
        // The field must hold exactly what was typed, with no placeholder text mixed in.
        QCOMPARE(FFm->FilterEd->text(), QStringLiteral("толстой"));
        QCOMPARE(Names(), QStringList{u"Толстой Лев Николаевич (2)"_s});
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("Толстой"));
    }

    void placeholderComesAndGoesWithoutRequery() {
        Start();
        // While the field is unfocused and empty it shows the placeholder in grey (192, 192, 192);
        // focusing clears it and leaving the field brings it back.
        QCOMPARE(FFm->FilterEd->text(), QStringLiteral("<Фильтр>"));
        QCOMPARE(FFm->FilterEd->palette().color(QPalette::Text), QColor(192, 192, 192));
        QCOMPARE(FFm->FilterEd->toolTip(), QStringLiteral("% - последовательность любых символов"));
        // Counts reopenings of the authors query; showing and hiding the placeholder must not
        // reopen it, so the count stays 0.
        QSignalSpy opened(FFm->AuthorsQr, &TDataSet::AfterOpen);
        FFm->FilterEd->setFocus();
        QVERIFY(FFm->FilterEd->text().isEmpty());
        QVERIFY(FFm->FilterEd->palette().color(QPalette::Text) != QColor(192, 192, 192));
        FFm->AuthorsTb->setFocus();
        QCOMPARE(FFm->FilterEd->text(), QStringLiteral("<Фильтр>"));
        QCOMPARE(FFm->FilterEd->palette().color(QPalette::Text), QColor(192, 192, 192));
        QCOMPARE(opened.count(), 0);
        QCOMPARE(Names().size(), 4);

        // Ctrl+F focuses the field; a middle click empties a filtered field and shows everyone again.
        QTest::keyClick(FFm.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(FFm->FilterEd->hasFocus());
        FFm->FilterEd->setText(QStringLiteral("Пуш"));
        QCOMPARE(Names().size(), 1);
        FFm->AuthorsTb->setFocus();
        // The click comes after focus moved to the grid, so it must focus the field as well as
        // empty it, which also brings all four authors back.
        QTest::mouseClick(FFm->FilterEd, Qt::MiddleButton);
        QVERIFY(FFm->FilterEd->hasFocus());
        QVERIFY(FFm->FilterEd->text().isEmpty());
        QCOMPARE(Names().size(), 4);
    }

    void newAuthorWithSurnameOnlyIsStoredWithNulls() {
        Start();
        // Ctrl+N enters new-author mode: focus goes to the surname, and all three fields are empty
        // and white.
        QTest::keyClick(FFm.get(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(FFm->NewAuthor());
        QVERIFY(FFm->LNameEd->hasFocus());
        for (QLineEdit* field : {FFm->LNameEd, FFm->FNameEd, FFm->PNameEd})
            QVERIFY(field->text().isEmpty() && IsWhite(field));
        FFm->LNameEd->setText(QStringLiteral("Гоголь"));
        // Return in the surname field applies the new author; no dialog may appear.
        QTest::keyClick(FFm->LNameEd, Qt::Key_Return);
        QVERIFY(Messages().isEmpty());
        // Only the surname was typed, so the first name and patronymic must be stored as NULL, not
        // as empty strings.
        QCOMPARE(Committed(u"SELECT count(*) FROM Authors WHERE LName = 'Гоголь' AND FName IS NULL AND PName IS NULL"_s)
                     .toInt(),
                 1);
        // The new row becomes the current one and the panel goes back to showing mode.
        QCOMPARE(Current("Name"), QStringLiteral("Гоголь (0)"));
        QVERIFY(!FFm->NewAuthor());
        QVERIFY(!IsWhite(FFm->LNameEd));

        // The same author again is refused, and so is a new author without surname.
        FFm->AddBtn->click();
        FFm->LNameEd->setText(QStringLiteral("Гоголь"));
        FFm->ApplyBtn->click();
        FFm->LNameEd->clear();
        FFm->FNameEd->setText(QStringLiteral("Николай"));
        // Keypad Enter applies too. With no surname this gives the second refusal, and the window
        // stays in new-author mode, keeping the typed first name.
        QTest::keyClick(FFm->FNameEd, Qt::Key_Enter);
        QCOMPARE(Messages(), QStringList({DuplicateMessage, SurnameMessage}));
        QVERIFY(FFm->NewAuthor());
        QCOMPARE(FFm->FNameEd->text(), QStringLiteral("Николай"));
        // Four fixture authors plus Гоголь: neither refused attempt stored anything.
        QCOMPARE(Committed(u"SELECT count(*) FROM Authors"_s).toInt(), 5);
    }

    void newAuthorHiddenByFilterLeavesGridOnFirstRow() {
        Start();
        // Чехов does not match "Толст", so once stored he is not listed; the grid stays on record
        // 1, Tolstoy, while the new row is still committed.
        FFm->FilterEd->setText(QStringLiteral("Толст"));
        FFm->AddBtn->click();
        FFm->LNameEd->setText(QStringLiteral("Чехов"));
        FFm->ApplyBtn->click();
        QCOMPARE(Names(), QStringList{u"Толстой Лев Николаевич (2)"_s});
        QCOMPARE(FFm->AuthorsQr->RecNo(), 1);
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("Толстой"));
        QCOMPARE(Committed(u"SELECT count(*) FROM Authors WHERE LName = 'Чехов'"_s).toInt(), 1);
    }

    void editingAnAuthorKeepsTheRow() {
        Start();
        GoTo(u"Пушкин Александр (0)"_s);
        FFm->PNameEd->setText(QStringLiteral("Сергеевич"));
        FFm->ApplyBtn->click();
        // The display name is rebuilt from all three fields plus the count, and the edited row
        // stays current.
        QCOMPARE(Current("Name"), QStringLiteral("Пушкин Александр Сергеевич (0)"));
        QCOMPARE(Committed(QStringLiteral("SELECT PName FROM Authors WHERE ROWID = %1").arg(FIds.Pushkin)).toString(),
                 QStringLiteral("Сергеевич"));

        // Renaming into another author's full name is refused by the database; nothing changes.
        GoTo(u"Пушкин Александр Сергеевич (0)"_s);
        FFm->LNameEd->setText(QStringLiteral("Толстой"));
        FFm->FNameEd->setText(QStringLiteral("Лев"));
        FFm->PNameEd->setText(QStringLiteral("Николаевич"));
        // The three fields now equal Tolstoy's. The database refuses through its UNIQUE
        // constraint, shown as the only dialog, and the stored surname stays Пушкин.
        FFm->ApplyBtn->click();
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY(FFixture->Dialogs().ShownDialogs().first().Text.contains(QStringLiteral("UNIQUE")));
        QCOMPARE(Committed(QStringLiteral("SELECT LName FROM Authors WHERE ROWID = %1").arg(FIds.Pushkin)).toString(),
                 QStringLiteral("Пушкин"));
    }

    void middleButtonClearsANameField() {
        Start();
        // A middle click empties the field it lands on and focuses it. The surname turns white as
        // an edit of the shown author, not as a new one.
        QTest::mouseClick(FFm->FNameEd, Qt::MiddleButton);
        QTest::mouseClick(FFm->LNameEd, Qt::MiddleButton);
        QVERIFY(FFm->LNameEd->text().isEmpty() && IsWhite(FFm->LNameEd));
        QVERIFY(FFm->LNameEd->hasFocus());
        QVERIFY(!FFm->NewAuthor());
    }

    void deletingAnAuthorWithBooks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("authors");
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("orphans");
        QTest::addColumn<int>("journal");
        QTest::addColumn<int>("plans");
        // Rows by button index. With 0, Tolstoy goes along with War and Anna, both journal entries
        // and War's plan, so Сирота is the only orphan and Irish's plan remains. With 1, the books
        // stay but lose their author, which makes three orphans. With 2, nothing changes.
        QTest::newRow("Да, удалить все") << 0 << 3 << 3 << 1 << 0 << 1;
        QTest::newRow("Нет, очистить поля автора") << 1 << 3 << 5 << 3 << 2 << 2;
        QTest::newRow("Отмена") << 2 << 4 << 5 << 1 << 2 << 2;
    }

    void deletingAnAuthorWithBooks() {
        QFETCH(int, answer);
        Start();
        GoTo(u"Толстой Лев Николаевич (2)"_s);
        // The answer is queued before the click, so the recorder has it ready when the question is
        // asked.
        FFixture->Dialogs().AnswerQuestion(answer);
        FFm->DelBtn->click();
        const auto& question = FFixture->Dialogs().ShownDialogs().first();
        QCOMPARE(question.Caption, QStringLiteral("Удаление автора"));
        QCOMPARE(question.Text,
                 QStringLiteral("Удалить также все книги автора из библиотеки и из планов, списков прочитанного?"));
        QCOMPARE(question.Buttons, QStringList({u"Да, удалить все"_s, u"Нет, очистить поля автора"_s, u"Отмена"_s}));
        // Button 0, the full delete, is the default.
        QCOMPARE(question.DefaultButton, 0);
        QTEST(Committed(u"SELECT count(*) FROM Authors"_s).toInt(), "authors");
        QTEST(FFixture->Db().CommittedCount(u"Books"_s), "books");
        QTEST(Committed(u"SELECT count(*) FROM Books WHERE AuthorID IS NULL"_s).toInt(), "orphans");
        QTEST(FFixture->Db().CommittedCount(u"ReadList"_s), "journal");
        QTEST(FFixture->Db().CommittedCount(u"WishList"_s), "plans");
        // The grid must agree with the live count, so it was read again after the delete.
        QCOMPARE(Names().size(), FFixture->Db().Count(u"Authors"_s));
    }

    // The library as it was is copied first, whatever the author's books become; a refusal copies nothing.
    void deletingAnAuthorWithBooksCopiesTheLibraryFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("copies");
        QTest::newRow("Да, удалить все") << 0 << 1;
        QTest::newRow("Нет, очистить поля автора") << 1 << 1;
        QTest::newRow("Отмена") << 2 << 0;
    }
    void deletingAnAuthorWithBooksCopiesTheLibraryFirst() {
        QFETCH(int, answer);
        QFETCH(int, copies);
        Start();
        GoTo(u"Толстой Лев Николаевич (2)"_s);
        FFixture->Dialogs().AnswerQuestion(answer);
        FFm->DelBtn->click();
        const QList<TBackupEntry> made = BackupFiles::Made(FFixture->Db().DB());
        QCOMPARE(made.size(), copies);
        if (copies == 0)
            return;
        QCOMPARE(made.first().Reason, QStringLiteral("перед удалением автора"));
        // The copy holds the library as filled: four authors, five books, two journal entries and
        // two plans, taken before any row went.
        QCOMPARE(BackupFiles::Count(made.first().Path, QStringLiteral("Authors")), 4);
        QCOMPARE(BackupFiles::Count(made.first().Path, QStringLiteral("Books")), 5);
        QCOMPARE(BackupFiles::Count(made.first().Path, QStringLiteral("ReadList")), 2);
        QCOMPARE(BackupFiles::Count(made.first().Path, QStringLiteral("WishList")), 2);
    }

    void authorWithoutBooksNeedsNoCopy() {
        Start();
        // Pushkin has no books, so deleting him makes no copy and asks nothing; four authors
        // become three.
        GoTo(u"Пушкин Александр (0)"_s);
        FFm->DelBtn->click();
        QCOMPARE(Committed(u"SELECT count(*) FROM Authors"_s).toInt(), 3);
        QVERIFY(BackupFiles::Made(FFixture->Db().DB()).isEmpty());
    }

    // A copy that cannot be made stops the delete unless the user chooses to go on without one.
    void noCopyPossibleAsksWhetherToGoOn_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("authors");
        QTest::addColumn<int>("books");
        QTest::newRow("Продолжить без копии") << 0 << 3 << 3;
        QTest::newRow("Отмена") << 1 << 4 << 5;
    }
    void noCopyPossibleAsksWhetherToGoOn() {
        QFETCH(int, answer);
        Start();
        // Block makes the copy fail for this database.
        BackupFiles::Block(FFixture->Db().DB());
        GoTo(u"Толстой Лев Николаевич (2)"_s);
        // Two answers are queued in order: 0 answers the delete question (delete everything), and
        // the test's answer goes to the question about the failed copy.
        FFixture->Dialogs().AnswerQuestion(0);
        FFixture->Dialogs().AnswerQuestion(answer);
        FFm->DelBtn->click();
        const auto& asked = FFixture->Dialogs().ShownDialogs().last();
        QCOMPARE(asked.Caption, QStringLiteral("Резервная копия"));
        QVERIFY2(asked.Text.contains(QStringLiteral("перед удалением автора")), qPrintable(asked.Text));
        QVERIFY2(asked.Text.contains(QStringLiteral("Backups")), qPrintable(asked.Text));
        QCOMPARE(asked.Buttons, QStringList({u"Продолжить без копии"_s, u"Отмена"_s}));
        // The default is Отмена, so pressing Enter leaves the library as it was.
        QCOMPARE(asked.DefaultButton, 1);
        // Going on removes Tolstoy and both his books (3 authors, 3 books); cancelling keeps 4
        // authors and 5 books.
        QTEST(Committed(u"SELECT count(*) FROM Authors"_s).toInt(), "authors");
        QTEST(FFixture->Db().CommittedCount(u"Books"_s), "books");
    }

    void authorWithoutBooksGoesWithoutQuestion() {
        Start();
        GoTo(u"Пушкин Александр (0)"_s);
        FFm->DelBtn->click();
        // No question at all is shown for an author with no books.
        QVERIFY(FFixture->Dialogs().ShownDialogs().isEmpty());
        QVERIFY(!Names().contains(u"Пушкин Александр (0)"_s));
        QCOMPARE(Committed(u"SELECT count(*) FROM Authors"_s).toInt(), 3);
    }

    void failedUnlinkLeavesAuthorAndBooks() {
        // The trigger aborts every delete from Authors with the message 'kept'.
        Start(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Authors BEGIN SELECT RAISE(ABORT, 'kept'); END;"));
        GoTo(u"Толстой Лев Николаевич (2)"_s);
        // Answer 1 clears the author from his books first; the delete of the author row that
        // follows is what the trigger refuses.
        FFixture->Dialogs().AnswerQuestion(1);
        FFm->DelBtn->click();
        // Two dialogs: the question, then the error that carries the trigger's message.
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 2);
        QVERIFY(FFixture->Dialogs().ShownDialogs().last().Text.contains(QStringLiteral("kept")));
        // A later commit of some other change must not carry half of the delete with it.
        FFixture->Db().DB().Commit();
        // Both books still point at Tolstoy, so the clearing of their AuthorID was undone together
        // with the refused delete.
        QCOMPARE(Committed(QStringLiteral("SELECT count(*) FROM Books WHERE AuthorID = %1").arg(FIds.Tolstoy)).toInt(),
                 2);
    }

    void escapeAndCtrlWClose() {
        Start();
        // Escape hides the window.
        QTest::keyClick(FFm.get(), Qt::Key_Escape);
        QVERIFY(!FFm->isVisible());
        FFm->show();
        // The window is made active again so that its shortcuts reach it; Ctrl+W sent to a field
        // inside it hides it as well.
        QApplication::setActiveWindow(FFm.get());
        QTest::keyClick(FFm->LNameEd, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!FFm->isVisible());
    }
};

TOMELOG_REGISTER_TEST(TestAuthorsFm)
#include "TestAuthorsFm.moc"
