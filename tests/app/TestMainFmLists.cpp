/*
 * Qt Test cases for how the main window creates and opens the book lists window. Start writes one
 * journal book, then saves a list named Прочесть holding that book and one other into the lists
 * folder. Only then does it show the main window. The lists window therefore finds both the
 * journal and the list when it first opens. Three ways of opening it are checked against the same
 * expected rows.
 */
#include "ColumnTexts.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "app/MainFm.h"
#include "app/MainFmActions.h"
#include "app/MainToolBar.h"
#include "booklists/ListsFm.h"
#include "extras/StatFm.h"
#include "formats/booklist/ListDocument.h"
#include "shell/DataFolder.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The lists window as the journal's hub creates and opens it.
class TestMainFmLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TMainFm> FMain;

    void Start() {
        FFixture->DM().DB.SetDatabaseName(DataFolder::DatabasePath());
        DBOperations::OpenDatabase();
        const int book = DBOperations::AddBook({QStringLiteral("Война и мир"), QString(), QString(), -1});
        DBOperations::AddJournalEntry(book, QStringLiteral("2460310.5"), QStringLiteral("NULL"));
        FFixture->DM().DB.Commit();
        FFixture->DM().DB.Close();
        // The lists folder may not exist yet in the fixture's data folder.
        QVERIFY(QDir().mkpath(DataFolder::ListsFolder()));
        // list0.xml holds Война и мир, which is in the journal, and Идиот, which is not.
        TListDocument::FromBooks(QStringLiteral("Прочесть"),
                                 {{u"Война и мир"_s, u""_s, u""_s, u""_s}, {u"Идиот"_s, u""_s, u""_s, u""_s}})
            .Save(QDir(DataFolder::ListsFolder()).filePath(QStringLiteral("list0.xml")));
        FMain = std::make_unique<TMainFm>();
        QVERIFY(TWindowFixture::Show(*FMain));
    }

private slots:
    void init() { FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::ModuleOnly); }

    void cleanup() {
        FMain.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // Created with the others, after the statistics window, and hidden until asked for.
    void createdInTheStartUpOrder() {
        Start();
        QVERIFY(FMain->ListsFm);
        const QObjectList children = FMain->children();
        // QObject keeps its children in creation order, so the index comparison shows the
        // statistics window was made first.
        QVERIFY(children.indexOf(FMain->StatFm) < children.indexOf(FMain->ListsFm));
        QVERIFY(!FMain->ListsFm->isVisible());
    }

    void ctrlIToolButtonAndMenuOpenTheLists_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Ctrl+I") << 0;
        QTest::newRow("tool button") << 1;
        QTest::newRow("menu Книги") << 2;
    }

    void ctrlIToolButtonAndMenuOpenTheLists() {
        QFETCH(int, way);
        Start();
        QAction* action = FMain->Actions->ShowLists;
        QVERIFY(action->isEnabled());
        QVERIFY(FMain->ToolBar->ListsBtn->isEnabled());
        QVERIFY(FMain->Actions->BooksMenu->actions().contains(action));
        if (way == 0)
            QTest::keyClick(FMain.get(), Qt::Key_I, Qt::ControlModifier);
        else if (way == 1)
            FMain->ToolBar->ListsBtn->click();
        else
            action->trigger();
        QVERIFY(FMain->ListsFm->isVisible());
        // The saved list is chosen on open, and its two books are shown in file order.
        QCOMPARE(FMain->ListsFm->ListsCmb->currentText(), QStringLiteral("Прочесть"));
        QCOMPARE(ColumnTexts(*FMain->ListsFm->ListQr, QStringLiteral("bTitle")),
                 (QStringList{u"Война и мир"_s, u"Идиот"_s}));
        // The read book carries its journal entry's id, the other none.
        QCOMPARE(ColumnTexts(*FMain->ListsFm->ListQr, QStringLiteral("RROWID")), (QStringList{u"1"_s, u""_s}));
    }
};

TOMELOG_REGISTER_TEST(TestMainFmLists)
#include "TestMainFmLists.moc"
