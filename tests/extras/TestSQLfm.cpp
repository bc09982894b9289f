/*
 * Tests for the SQL console window: what CommitBtn and DisplayBtn run, what the grid shows, and
 * that failures leave the console as it was. Each test gets a fresh window fixture and form in
 * init(), and cleanup() tears them down in reverse order. The helpers feed text into SQLmm, add
 * and commit authors, and read back the grid's titles and display texts. Database state, backup
 * copies and shown dialogs are all checked through the fixture, so a test never needs a second
 * connection.
 */
#include "BackupFiles.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "extras/SQLfm.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "storage/DBOperations.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The SQL console: what each button runs, what the grid shows, and that failures leave the console as it was.
class TestSQLfm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TSQLfm> FForm;

    void Open() { QVERIFY(TWindowFixture::Show(*FForm)); }

    // Key clicks cannot carry Cyrillic letters, and the texts hold names; what matters is the text.
    void Type(const QString& text) { FForm->SQLmm->setPlainText(text); }

    // Inserts each surname with empty first and middle fields, then commits once, so the rows
    // survive the rollbacks and failed scripts the tests run afterwards.
    void AddAuthors(const QStringList& surnames) {
        for (const QString& surname : surnames)
            DBOperations::AddAuthor({surname, QString(), QString()});
        // Without this commit, the Rollback in commitRunsEveryStatementDurably or a failing script
        // could take the setup rows away, and the expected counts of 2 would not hold.
        FFixture->Db().DB().Commit();
    }

    // Yields an empty list when the grid has no columns, which is what the tests expect after a
    // commit-only run or a failed display.
    QStringList Titles() const {
        QStringList titles;
        for (int i = 0; i < FForm->DBGrid1->ColumnCount(); ++i)
            titles << FForm->DBGrid1->Column(i).Title;
        return titles;
    }

    // Reads the model rather than the widget, row by row and column by column; two rows of three
    // columns give a list of two three-string lists.
    QList<QStringList> Cells() const {
        const TDataSetModel* model = FForm->DBGrid1->Model();
        QList<QStringList> rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->DisplayText(row, column);
            rows << cells;
        }
        return rows;
    }

private slots:
    // The fixture is built before the form, so the form is created with the test database and
    // dialogs already in place.
    void init() {
        FFixture = std::make_unique<TWindowFixture>();
        FForm = std::make_unique<TSQLfm>();
    }

    // The form is destroyed before Finish() so that the fixture's final checks run with no window
    // left open.
    void cleanup() {
        FForm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    void startsWithItsStoredText() {
        Open();
        QCOMPARE(FForm->windowTitle(), QStringLiteral("Секретная форма"));
        QCOMPARE(FForm->SQLmm->toPlainText(), QStringLiteral("pragma foreign_keys = ON;\npragma foreign_keys;"));
        QCOMPARE(FForm->SQLmm->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(FForm->DBGrid1->ColumnCount(), 0);
    }

    // Every statement runs and the work is committed: a rollback afterwards takes none of it back.
    void commitRunsEveryStatementDurably() {
        Open();
        Type(u"INSERT INTO Authors(LName) VALUES ('Гоголь');\n"
             u"INSERT INTO Authors(LName) VALUES ('Чехов');\n"
             u"UPDATE Authors SET FName = 'Антон' WHERE LName = 'Чехов';\n"
             u"CREATE TABLE Notes (Text CHAR)"_s);
        QTest::mouseClick(FForm->CommitBtn, Qt::LeftButton);
        QVERIFY(FFixture->Dialogs().ShownDialogs().isEmpty());
        // Rolling back on the test's side after the click shows that the console's work was
        // committed, not merely left pending.
        FFixture->Db().DB().Rollback();
        TDataSet check(FFixture->Db().DB());
        check.SetSQL(QStringLiteral("SELECT LName, FName FROM Authors ORDER BY LName"));
        check.Open();
        QCOMPARE(check.RecordCount(), 2);
        // The order is by LName, so Чехов is the last row, and its FName must carry the UPDATE
        // from the third statement.
        check.Last();
        QCOMPARE(check.FieldByName(QStringLiteral("FName")).AsString(), QStringLiteral("Антон"));
        QCOMPARE(FFixture->Db().Count(QStringLiteral("Notes")), 0);
    }

    // The grid's query stays open through the commit, which keeps the transaction.
    void commitKeepsTheResultOpen() {
        // The author is committed before the form opens, so the query shown by DisplayBtn has
        // exactly one row.
        AddAuthors({u"Гоголь"_s});
        Open();
        Type(u"SELECT LName FROM Authors"_s);
        FForm->DisplayBtn->click();
        Type(u"INSERT INTO Authors(LName) VALUES ('Чехов')"_s);
        FForm->CommitBtn->click();
        // The insert is committed, yet the grid is not refetched, so it still shows only the
        // earlier row.
        QVERIFY(FForm->Query->Active());
        QCOMPARE(Cells(), QList<QStringList>({{u"Гоголь"_s}}));
    }

    // A failing statement takes back the ones before it, so no later commit can make them durable.
    void failingScriptLeavesNothing() {
        Open();
        const QString text = u"INSERT INTO Authors(LName) VALUES ('Гоголь');\nINSERT INTO Nowhere VALUES (1);"_s;
        Type(text);
        FForm->CommitBtn->click();
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY(FFixture->Dialogs().ShownDialogs()[0].Text.contains(QStringLiteral("no such table: Nowhere")));
        // Committing from the test side would make the first INSERT durable if it were still
        // pending; a count of 0 shows it was rolled back.
        FFixture->Db().DB().Commit();
        QCOMPARE(FFixture->Db().Count(QStringLiteral("Authors")), 0);
        // Both the text and the open window are checked, so a failure must not clear the editor or
        // close the form.
        QCOMPARE(FForm->SQLmm->toPlainText(), text);
        QVERIFY(FForm->isVisible());
    }

    // A text that may write is preceded by a copy holding the data before it; reading needs none.
    void writingTextsCopyTheDatabaseFirst_data() {
        // Each row gives a script, which button runs it (true for DisplayBtn), and the backup
        // reasons expected afterwards.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QStringList>("reasons");
        const QStringList copied{u"перед командой SQL"_s};
        QTest::newRow("delete") << "DELETE FROM Authors" << false << copied;
        // Only the second statement writes, yet the whole text is treated as writing and copied
        // first.
        QTest::newRow("reads, then writes") << "SELECT 1; DROP TABLE Authors" << false << copied;
        // A RETURNING insert run through DisplayBtn both shows rows and writes, so it still needs
        // a copy.
        QTest::newRow("shown insert returning")
            << "INSERT INTO Authors(LName) VALUES ('Чехов') RETURNING LName" << true << copied;
        QTest::newRow("select") << "SELECT * FROM Authors" << false << QStringList();
        QTest::newRow("shown select") << "SELECT * FROM Authors" << true << QStringList();
    }
    void writingTextsCopyTheDatabaseFirst() {
        QFETCH(QString, text);
        QFETCH(bool, display);
        QFETCH(QStringList, reasons);
        AddAuthors({u"Гоголь"_s, u"Пушкин"_s});
        Open();
        Type(text);
        (display ? FForm->DisplayBtn : FForm->CommitBtn)->click();
        QVERIFY(FFixture->Dialogs().ShownDialogs().isEmpty());
        // Reasons lists the reason of each copy made; an empty list means no copy was taken.
        QCOMPARE(BackupFiles::Reasons(FFixture->Db().DB()), reasons);
        // The copy must hold the data from before the statement: both setup authors, even when the
        // script deleted them.
        if (!reasons.isEmpty())
            QCOMPARE(BackupFiles::Count(BackupFiles::Made(FFixture->Db().DB()).first().Path, QStringLiteral("Authors")),
                     2);
    }

    // Without a copy the statement waits for the user's word.
    void noCopyPossibleStopsTheStatementUnlessAllowed_data() {
        // answer is the button index given to the question, and authors is the committed count
        // expected afterwards: 0 when the DELETE went ahead, 2 when it was cancelled.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("authors");
        QTest::newRow("Продолжить без копии") << 0 << 0;
        QTest::newRow("Отмена") << 1 << 2;
    }
    void noCopyPossibleStopsTheStatementUnlessAllowed() {
        QFETCH(int, answer);
        AddAuthors({u"Гоголь"_s, u"Пушкин"_s});
        // Blocking copies makes the backup fail, so the console has to ask before it runs the
        // statement.
        BackupFiles::Block(FFixture->Db().DB());
        Open();
        Type(u"DELETE FROM Authors"_s);
        // The answer is queued before the click, because the question is shown while the click is
        // being handled.
        FFixture->Dialogs().AnswerQuestion(answer);
        FForm->CommitBtn->click();
        // The only dialog is the question, and it names the backup reason.
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY(FFixture->Dialogs().ShownDialogs()[0].Text.contains(QStringLiteral("перед командой SQL")));
        QTEST(FFixture->Db().CommittedCount(u"Authors"_s), "authors");
    }

    void selectShowsOnlyThroughDisplay_data() {
        QTest::addColumn<bool>("display");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<QStringList>>("cells");
        // Titles come from the column aliases, including ROWID AS n. Гоголь is listed first by
        // ORDER BY, with an empty first name, and its rowid is 2 because it was added second.
        QTest::newRow("DisplayBtn") << true << QStringList{u"LName"_s, u"Имя"_s, u"n"_s}
                                    << QList<QStringList>{{u"Гоголь"_s, u""_s, u"2"_s},
                                                          {u"Чехов"_s, u"Антон"_s, u"1"_s}};
        // CommitBtn runs the SELECT but never fills the grid, so there are no titles and no cells.
        QTest::newRow("CommitBtn") << false << QStringList{} << QList<QStringList>{};
    }

    void selectShowsOnlyThroughDisplay() {
        QFETCH(bool, display);
        QFETCH(QStringList, titles);
        QFETCH(QList<QStringList>, cells);
        DBOperations::AddAuthor({u"Чехов"_s, u"Антон"_s, u""_s});
        DBOperations::AddAuthor({u"Гоголь"_s, u""_s, u""_s});
        FFixture->Db().DB().Commit();
        Open();
        Type(u"SELECT LName, FName AS Имя, ROWID AS n\nFROM Authors ORDER BY LName"_s);
        QTest::mouseClick(display ? FForm->DisplayBtn : FForm->CommitBtn, Qt::LeftButton);
        QVERIFY(FFixture->Dialogs().ShownDialogs().isEmpty());
        QCOMPARE(Titles(), titles);
        QCOMPARE(Cells(), cells);
        // Neither button changed the table; both authors are still there.
        QCOMPARE(FFixture->Db().Count(QStringLiteral("Authors")), 2);
    }

    // The console runs on the program's connection, so its lower() and LIKE fold as the windows' filters do.
    void consoleFoldsAsTheWindows() {
        // Фёдоров and Федоров differ only in ё and е, and Толстой matches neither.
        AddAuthors({QStringLiteral("Фёдоров"), QStringLiteral("Федоров"), QStringLiteral("Толстой")});
        Open();
        // Expected: lower('Ёж') gives еж, and the pattern ФЕДОР% matches both Фёдоров and Федоров,
        // so the count is 2.
        Type(QStringLiteral("SELECT lower('Ёж') AS l, count(*) AS n FROM Authors WHERE LName LIKE 'ФЕДОР%'"));
        QTest::mouseClick(FForm->DisplayBtn, Qt::LeftButton);
        QVERIFY(FFixture->Dialogs().ShownDialogs().isEmpty());
        const QList<QStringList> expected{{QStringLiteral("еж"), QStringLiteral("2")}};
        QCOMPARE(Cells(), expected);
    }

    // Each row gives a script that DisplayBtn cannot open and the fragment its error message must
    // contain.
    void failedDisplayIsReported_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("statement without rows") << "DELETE FROM Authors"
                                                << "Cannot open a non-select statement";
        QTest::newRow("stored text") << "pragma foreign_keys = ON;\npragma foreign_keys;"
                                     << "Cannot open a non-select statement";
        QTest::newRow("syntax error") << "SELEC LName FROM Authors"
                                      << "near \"SELEC\": syntax error";
    }

    // The handler shows the data layer's error; the console keeps its text, drops the old result and
    // runs nothing of a statement that was not a query.
    void failedDisplayIsReported() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        AddAuthors({u"Гоголь"_s, u"Чехов"_s});
        Open();
        // The grid is filled with two rows first, so that emptying it afterwards proves the old
        // result was dropped.
        Type(u"SELECT LName FROM Authors"_s);
        FForm->DisplayBtn->click();
        QCOMPARE(Cells().size(), 2);
        Type(text);
        FForm->DisplayBtn->click();
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY2(FFixture->Dialogs().ShownDialogs()[0].Text.contains(message),
                 qPrintable(FFixture->Dialogs().ShownDialogs()[0].Text));
        QCOMPARE(FForm->SQLmm->toPlainText(), text);
        QVERIFY(FForm->isVisible());
        QCOMPARE(FForm->DBGrid1->ColumnCount(), 0);
        QCOMPARE(FForm->DBGrid1->Model()->rowCount(), 0);
        // Still 2 authors: the DELETE given to DisplayBtn was never run.
        QCOMPARE(FFixture->Db().Count(QStringLiteral("Authors")), 2);
    }

    void keepsTextAndResultWhileHidden() {
        AddAuthors({u"Гоголь"_s});
        Open();
        Type(u"SELECT LName FROM Authors"_s);
        FForm->DisplayBtn->click();
        // Ctrl+W only hides the window; the form object and its state live on.
        QTest::keyClick(FForm->SQLmm, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!FForm->isVisible());
        Open();
        QCOMPARE(FForm->SQLmm->toPlainText(), QStringLiteral("SELECT LName FROM Authors"));
        // After showing the window again, the text and the grid are as they were before it was
        // hidden.
        QCOMPARE(Cells(), QList<QStringList>({{u"Гоголь"_s}}));
    }
};

TOMELOG_REGISTER_TEST(TestSQLfm)
#include "TestSQLfm.moc"
