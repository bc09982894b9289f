#include "ColumnTexts.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "app/MainFm.h"
#include "app/MainFmActions.h"
#include "app/MainToolBar.h"
#include "extras/SQLfm.h"
#include "library/BooksFm.h"
#include "library/LibraryFilter.h"
#include "output/DBGrid.h"
#include "plans/WishListBox.h"
#include "plans/WishListFm.h"
#include "shell/DataFolder.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The plans window as the journal's hub opens it, and a plan moved from it into the journal.
class TestMainFmPlans : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TMainFm> FMain;

    void Start() {
        FFixture->DM().DB.SetDatabaseName(DataFolder::DatabasePath());
        DBOperations::OpenDatabase();
        const int author = DBOperations::AddAuthor({u"Толстой"_s, u"Лев"_s, u""_s});
        const int war = DBOperations::AddBook({QStringLiteral("Война и мир"), QString(), QString(), author});
        const int anna = DBOperations::AddBook({QStringLiteral("Анна Каренина"), QString(), QString(), author});
        DBOperations::AddJournalEntry(anna, QStringLiteral("2460310.5"), QStringLiteral("NULL"));
        DBOperations::AddPlan(war, QStringLiteral("Купить"));
        FFixture->DM().DB.Commit();
        FFixture->DM().DB.Close();
        FMain = std::make_unique<TMainFm>();
        QVERIFY(TWindowFixture::Show(*FMain));
    }

    void Activate(QWidget* window) {
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    void init() { FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::ModuleOnly); }

    void cleanup() {
        FMain.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // Created with the others, after the library window and before the SQL console.
    void createdInTheStartUpOrder() {
        Start();
        QVERIFY(FMain->WishListFm);
        const QObjectList children = FMain->children();
        const qsizetype plans = children.indexOf(FMain->WishListFm);
        QVERIFY(children.indexOf(FMain->BooksFm) < plans);
        QVERIFY(plans < children.indexOf(FMain->SQLfm));
        QVERIFY(!FMain->WishListFm->isVisible());
    }

    void ctrlHToolButtonAndMenuOpenThePlans_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Ctrl+H") << 0;
        QTest::newRow("tool button") << 1;
        QTest::newRow("menu Книги") << 2;
    }

    void ctrlHToolButtonAndMenuOpenThePlans() {
        QFETCH(int, way);
        Start();
        QAction* action = FMain->Actions->ShowWishList;
        QVERIFY(action->isEnabled());
        QVERIFY(FMain->ToolBar->WishListBtn->isEnabled());
        QVERIFY(FMain->Actions->BooksMenu->actions().contains(action));
        if (way == 0)
            QTest::keyClick(FMain.get(), Qt::Key_H, Qt::ControlModifier);
        else if (way == 1)
            FMain->ToolBar->WishListBtn->click();
        else
            FMain->Actions->BooksMenu->actions().at(FMain->Actions->BooksMenu->actions().indexOf(action))->trigger();
        QVERIFY(FMain->WishListFm->isVisible());
        QCOMPARE(FMain->WishListFm->WLNameCmb->currentText(), QStringLiteral("Купить"));
        QCOMPARE(ColumnTexts(*FMain->WishListFm->ListQr, QStringLiteral("Title")), QStringList{u"Война и мир"_s});
    }

    void aPlanMovedIntoTheJournalShowsThereAtOnce() {
        Start();
        QCOMPARE(ColumnTexts(*FMain->ListQr, QStringLiteral("Title")), QStringList{u"Анна Каренина"_s});
        QTest::keyClick(FMain.get(), Qt::Key_H, Qt::ControlModifier);
        TWishListFm* plans = FMain->WishListFm;
        Activate(plans);
        FFixture->Dialogs().AnswerQuestion(1);
        plans->ReadBtn->click();
        QCOMPARE(plans->ListQr->RecordCount(), 0);
        Activate(FMain.get());
        QCOMPARE(ColumnTexts(*FMain->ListQr, QStringLiteral("Title")).size(), 2);
        QVERIFY(ColumnTexts(*FMain->ListQr, QStringLiteral("Title")).contains(QStringLiteral("Война и мир")));
        FMain->ListQr->First();
        while (FMain->ListQr->FieldByName(QStringLiteral("Title")).AsString() != QStringLiteral("Война и мир"))
            FMain->ListQr->Next();
        QCOMPARE(FMain->ListQr->FieldByName(QStringLiteral("EndDate")).AsFloat(),
                 double(QDate::currentDate().toJulianDay()) - 0.5);
        QVERIFY(FMain->ListQr->FieldByName(QStringLiteral("StartDate")).IsNull());
    }

    void findItemsReachTheLibrary() {
        Start();
        QTest::keyClick(FMain.get(), Qt::Key_H, Qt::ControlModifier);
        FMain->WishListFm->FindBookItm->trigger();
        QVERIFY(FMain->BooksFm->isVisible());
        QCOMPARE(FMain->BooksFm->FilterPl->BookEd->text(), QStringLiteral("Война и мир"));
        QCOMPARE(FMain->BooksFm->LibraryQr->RecordCount(), 1);
    }
};

TOMELOG_REGISTER_TEST(TestMainFmPlans)
#include "TestMainFmPlans.moc"
