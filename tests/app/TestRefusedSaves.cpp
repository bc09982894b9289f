#include "SourceFile.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "booklists/ListPlanning.h"
#include "editors/ReadEditFm.h"
#include "extras/SQLfm.h"
#include "import/ImportProgress.h"
#include "import/SheetImport.h"
#include "journal/JournalEditFm.h"
#include "plans/PlanWrites.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DatabaseImport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList Tables = {QStringLiteral("Authors"), QStringLiteral("Books"), QStringLiteral("ReadList"),
                            QStringLiteral("WishList")};
const QString BusyText = QStringLiteral("База данных занята");

// Another program that reads the database: an sqlite3 shell left in "BEGIN; SELECT …;", or a second copy of the
// program. While it holds its read transaction, no commit of ours can finish.
class TReader {
public:
    explicit TReader(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &FDb, SQLITE_OPEN_READWRITE, nullptr);
        FHolding = sqlite3_exec(FDb, "BEGIN; SELECT count(*) FROM Books;", nullptr, nullptr, nullptr) == SQLITE_OK &&
                   sqlite3_get_autocommit(FDb) == 0;
    }
    ~TReader() { sqlite3_close(FDb); }
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;
    bool Holding() const { return FHolding; }

private:
    sqlite3* FDb = nullptr;
    bool FHolding = false;
};

QString SheetFixture() {
    return QStringLiteral(TOMELOG_SOURCE_DIR "/tests/formats/data/spreadsheets/books-small.xlsx");
}

} // namespace

// Every write of the program refused because another program holds the database: nothing of it stays pending,
// the program's own connection sees only what is stored, a retry stores it once, and the next unrelated save
// commits only itself.
class TestRefusedSaves : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<QTemporaryDir> FDir;
    // Kept between the refused save and the retry, as the user keeps the open editor and presses "Save" again.
    std::unique_ptr<TReadEditFm> FEditor;
    std::unique_ptr<TSQLfm> FConsole;
    int FDune = -1;
    int FPlan = -1;

    TTempDatabase& Db() { return FFixture->Db(); }

    // Every row of the library as another program reads it.
    QString Stored() const {
        QString rows;
        for (const QString& table : Tables)
            rows += table + QLatin1Char(':') +
                    FFixture->Db()
                        .Committed(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT quote(ROWID) || ',' || "
                                                  "quote(%1) AS r FROM %2 ORDER BY ROWID)")
                                       .arg(table == QLatin1String("Authors")    ? QStringLiteral("LName")
                                            : table == QLatin1String("Books")    ? QStringLiteral("Title")
                                            : table == QLatin1String("ReadList") ? QStringLiteral("BookID")
                                                                                 : QStringLiteral("WLName"),
                                            table))
                        .toString() +
                    QLatin1Char('\n');
        return rows;
    }

    QList<int> CommittedCounts() const {
        QList<int> counts;
        for (const QString& table : Tables)
            counts << FFixture->Db().CommittedCount(table);
        return counts;
    }

    // What the program's own connection reads: the windows show this.
    QList<int> OwnCounts() {
        QList<int> counts;
        for (const QString& table : Tables)
            counts << Db().Count(table);
        return counts;
    }

    QStringList Messages() const { return FFixture->Dialogs().ShownTexts(QStringLiteral("message")); }

    void ShowEditor(std::unique_ptr<TReadEditFm> editor) {
        FEditor = std::move(editor);
        FEditor->SetAddMode();
        QVERIFY(TWindowFixture::Show(*FEditor));
        QTest::keyClicks(FEditor->BookEd, u"Solaris"_s);
        QTest::keyClicks(FEditor->LNameEd, u"Lem"_s);
    }

    void MakeSource(const QString& path) {
        TSourceFile source(path);
        const qint64 author = source.Author(u"Толстой"_s, u"Лев"_s);
        const qint64 book = source.Book(u"Война и мир"_s, author, u"5"_s);
        QVERIFY(source.Plan(book, u"Лето"_s) > 0);
        QVERIFY(source.Entry(book, 2451544.5, 2451574.5) > 0);
    }

    // The write as its window runs it: the editors and the console through their own controls, the others
    // through the handler guard that every window connects them with.
    void Write(const QString& path) {
        if (path == QLatin1String("journal editor") || path == QLatin1String("book editor")) {
            if (!FEditor)
                ShowEditor(path == QLatin1String("book editor") ? std::make_unique<TReadEditFm>()
                                                                : std::make_unique<TJournalEditFm>());
            QTest::keyClick(FEditor->BookEd, Qt::Key_Return, Qt::ControlModifier);
            return;
        }
        if (path == QLatin1String("console")) {
            if (!FConsole) {
                FConsole = std::make_unique<TSQLfm>();
                QVERIFY(TWindowFixture::Show(*FConsole));
                FConsole->SQLmm->setPlainText(QStringLiteral("INSERT INTO Authors (LName) VALUES ('Лем');\n"
                                                             "INSERT INTO Books (Title) VALUES ('Солярис');"));
            }
            QTest::mouseClick(FConsole->CommitBtn, Qt::LeftButton);
            return;
        }
        ErrorHandler::Guard([&] {
            if (path == QLatin1String("delete"))
                DBOperations::DeleteRows(QStringLiteral("Books"), {FDune});
            else if (path == QLatin1String("plans into journal"))
                PlanWrites::MoveToJournal({{FPlan, FDune}}, QStringLiteral("NULL"), QStringLiteral("NULL"));
            else if (path == QLatin1String("wish list delete"))
                PlanWrites::DeleteList(QStringLiteral("Лето"));
            else if (path == QLatin1String("list planning"))
                ListPlanning::PlanBooks({{QStringLiteral("Солярис"), QStringLiteral("Лем"), {}, {}}},
                                        QStringLiteral("Лето"));
            else if (path == QLatin1String("sheet import"))
                ImportSheet();
            else if (path == QLatin1String("database import"))
                TDatabaseImport(FDir->filePath(QStringLiteral("source.sqlite"))).Run();
            else
                QFAIL(qPrintable(QStringLiteral("no such write: ") + path));
        });
    }

    void ImportSheet() {
        QProgressBar bar;
        QLabel status;
        QWidget button;
        TImportProgress progress(&bar, &status, &button);
        const auto result =
            TSheetImport(progress, [] { return true; })
                .Run(SheetFixture(), QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%"),
                     QStringLiteral("2"));
        QVERIFY(result.Imported);
    }

private slots:
    void init() {
        FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::WorkTables);
        FDir = std::make_unique<QTemporaryDir>();
        // A refusal is what is tested, not the patience before it.
        Db().DB().SetBusyTimeout(50);
        const int herbert = DBOperations::AddAuthor({u"Herbert"_s, u"Frank"_s, u""_s});
        FDune = DBOperations::AddBook({u"Dune"_s, u""_s, u"5"_s, herbert});
        FPlan = DBOperations::AddPlan(FDune, QStringLiteral("Лето"));
        DBOperations::AddJournalEntry(FDune, QStringLiteral("2460310.5"), QStringLiteral("NULL"));
        Db().DB().Commit();
    }

    void cleanup() {
        FEditor.reset();
        FConsole.reset();
        FFixture->Finish();
        FFixture.reset();
        FDir.reset();
    }

    // Idle, the program holds no transaction: another program can write, and a second copy can save.
    void idleProgramLeavesTheFileToOthers() {
        QCOMPARE(OwnCounts(), (QList<int>{1, 1, 1, 1}));
        QVERIFY(!Db().DB().InTransaction());
        TSourceFile other(Db().Path(), false);
        QVERIFY2(other.Exec(QStringLiteral("INSERT INTO Authors (LName) VALUES ('Другая программа')")),
                 qPrintable(other.Error()));
        QCOMPARE(Db().CommittedCount(QStringLiteral("Authors")), 2);
    }

    // Counts added by one save, in the order Authors, Books, ReadList, WishList.
    void refusedWrite_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<int>>("added");
        QTest::newRow("journal editor") << QStringLiteral("journal editor") << QList<int>{1, 1, 1, 0};
        QTest::newRow("book editor") << QStringLiteral("book editor") << QList<int>{1, 1, 0, 0};
        QTest::newRow("delete") << QStringLiteral("delete") << QList<int>{0, -1, -1, -1};
        QTest::newRow("plans into journal") << QStringLiteral("plans into journal") << QList<int>{0, 0, 1, -1};
        QTest::newRow("wish list delete") << QStringLiteral("wish list delete") << QList<int>{0, 0, 0, -1};
        QTest::newRow("list planning") << QStringLiteral("list planning") << QList<int>{1, 1, 0, 1};
        // The sheet's nine books by seven authors hold the library's Dune and its author.
        QTest::newRow("sheet import") << QStringLiteral("sheet import") << QList<int>{6, 8, 0, 0};
        QTest::newRow("database import") << QStringLiteral("database import") << QList<int>{1, 1, 1, 1};
        QTest::newRow("console") << QStringLiteral("console") << QList<int>{1, 1, 0, 0};
    }

    void refusedWrite() {
        QFETCH(QString, path);
        QFETCH(QList<int>, added);
        if (path == QLatin1String("database import"))
            MakeSource(FDir->filePath(QStringLiteral("source.sqlite")));
        const QString before = Stored();
        const QList<int> counts = CommittedCounts();

        {
            TReader reader(Db().Path());
            QVERIFY(reader.Holding());
            Write(path);
            QCOMPARE(Messages().size(), 1);
            QVERIFY2(Messages().constFirst().contains(BusyText), qPrintable(Messages().constFirst()));
            QVERIFY(!Db().DB().InTransaction());
            QCOMPARE(OwnCounts(), counts);
        }
        QCOMPARE(Stored(), before);
        if (FEditor) {
            // The editor stays open with what the user typed, to be saved again.
            QVERIFY(FEditor->isVisible());
            QCOMPARE(FEditor->BookEd->text(), QStringLiteral("Solaris"));
        }

        // An unrelated save afterwards stores only its own row.
        ErrorHandler::Guard([] {
            DBOperations::AddAuthor({QStringLiteral("Ефремов"), QStringLiteral("Иван"), {}});
            TDM::Instance().DB.Commit();
        });
        QList<int> expected = counts;
        expected[0] += 1;
        QCOMPARE(CommittedCounts(), expected);

        // Saved again once the other program is done, it is stored once.
        Write(path);
        QCOMPARE(Messages().size(), 1);
        QVERIFY(!Db().DB().InTransaction());
        for (int i = 0; i < Tables.size(); ++i)
            expected[i] += added.at(i);
        QCOMPARE(CommittedCounts(), expected);
        QCOMPARE(OwnCounts(), expected);
    }

    // Refused at its first statement, because another program is writing, an operation leaves no transaction
    // behind either.
    void refusedFirstWriteLeavesNothing() {
        TSourceFile other(Db().Path(), false);
        QVERIFY(other.Exec(QStringLiteral("BEGIN IMMEDIATE")));
        const QString before = Stored();
        ErrorHandler::Guard([this] {
            PlanWrites::MoveToJournal({{FPlan, FDune}}, QStringLiteral("NULL"), QStringLiteral("NULL"));
        });
        QCOMPARE(Messages().size(), 1);
        QVERIFY(Messages().constFirst().contains(BusyText));
        QVERIFY(!Db().DB().InTransaction());
        QVERIFY(other.Exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(Stored(), before);
    }
};

TOMELOG_REGISTER_TEST(TestRefusedSaves)
#include "TestRefusedSaves.moc"
