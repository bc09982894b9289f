#include "TestRegistry.h"
#include "WindowFixture.h"
#include "extras/ReadingGoalPanel.h"
#include "extras/ReadingSummary.h"
#include "extras/StatFm.h"
#include "shell/DataFolder.h"
#include "shell/IniFile.h"
#include "storage/BookDetails.h"
#include "storage/DBOperations.h"
#include "storage/ReadingGoal.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The statistics window over a fresh database: what it counts, and that every showing counts again.
class TestStatFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TStatFm> FForm;

    void Open() { QVERIFY(TWindowFixture::Show(*FForm)); }

    QStringList Shown() const {
        return {FForm->BookCnt->text(), FForm->AuthorCnt->text(), FForm->ReadCnt->text(), FForm->WishCnt->text()};
    }

    // Two authors with books, one without; four books, one without an author and two never read; two journal
    // entries; three plans on two wish lists, one book on both. Authors and plans both count 3, so a
    // query that merged equal rows would show.
    void FillLibrary() {
        const int tolstoy = DBOperations::AddAuthor({u"Толстой"_s, u"Лев"_s, u""_s});
        const int chekhov = DBOperations::AddAuthor({u"Чехов"_s, u"Антон"_s, u""_s});
        DBOperations::AddAuthor({u"Гоголь"_s, u""_s, u""_s});
        const int war = DBOperations::AddBook({u"Война и мир"_s, u""_s, u"5"_s, tolstoy});
        const int anna = DBOperations::AddBook({u"Анна Каренина"_s, u""_s, u""_s, tolstoy});
        const int seagull = DBOperations::AddBook({u"Чайка"_s, u""_s, u""_s, chekhov});
        DBOperations::AddBook({u"Слово о полку Игореве"_s, u""_s, u""_s, -1});
        DBOperations::AddJournalEntry(war, u"2460310.5"_s, u"2460340.5"_s);
        DBOperations::AddJournalEntry(war, u"2460400.5"_s, u"NULL"_s);
        DBOperations::AddPlan(anna, u"Лето"_s);
        DBOperations::AddPlan(seagull, u"Лето"_s);
        DBOperations::AddPlan(anna, u"Отпуск"_s);
        FFixture->Db().DB().Commit();
    }

private slots:
    void init() {
        FFixture = std::make_unique<TWindowFixture>();
        FForm = std::make_unique<TStatFm>();
    }

    void cleanup() {
        FForm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    void countsEveryRow_data() {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QStringList>("counts");
        QTest::newRow("empty database") << false << QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s};
        QTest::newRow("library") << true << QStringList{u"4"_s, u"3"_s, u"2"_s, u"3"_s};
    }

    void countsEveryRow() {
        QFETCH(bool, filled);
        QFETCH(QStringList, counts);
        if (filled)
            FillLibrary();
        Open();
        QCOMPARE(Shown(), counts);
        QVERIFY(FFixture->Dialogs().ShownDialogs().isEmpty());
    }

    // The query stays open between showings unless a commit closed it; a new showing still counts afresh.
    void everyShowingCountsAgain() {
        Open();
        QCOMPARE(FForm->BookCnt->text(), QStringLiteral("0"));
        FForm->CloseBtn->click();
        QVERIFY(FForm->StatQr->Active());
        DBOperations::AddAuthor({u"Пушкин"_s, u""_s, u""_s});
        DBOperations::AddBook({u"Евгений Онегин"_s, u""_s, u""_s, -1});
        Open();
        QCOMPARE(Shown(), QStringList({u"1"_s, u"1"_s, u"0"_s, u"0"_s}));
    }

    void closes_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("CloseBtn") << false;
        QTest::newRow("Ctrl+W") << true;
    }

    void closes() {
        QFETCH(bool, byKey);
        Open();
        if (byKey)
            QTest::keyClick(FForm.get(), Qt::Key_W, Qt::ControlModifier);
        else
            QTest::mouseClick(FForm->CloseBtn, Qt::LeftButton);
        QVERIFY(!FForm->isVisible());
    }

    // The captions end at one column and every count starts after it, none cut off.
    void captionsEndInOneColumn() {
        Open();
        QList<QLabel*> captions;
        for (QLabel* label : FForm->findChildren<QLabel*>()) {
            if (label->text().endsWith(QLatin1Char(':')))
                captions << label;
        }
        QCOMPARE(captions.size(), 4);
        for (QLabel* caption : captions) {
            QCOMPARE(caption->geometry().right(), captions[0]->geometry().right());
            QVERIFY(caption->alignment() & Qt::AlignRight);
            QVERIFY2(caption->width() >= caption->sizeHint().width(), qPrintable(caption->text()));
        }
        for (QLabel* count : {FForm->BookCnt, FForm->AuthorCnt, FForm->ReadCnt, FForm->WishCnt})
            QVERIFY(count->geometry().left() > captions[0]->geometry().right());
        QVERIFY(FForm->rect().contains(FForm->CloseBtn->geometry()));
    }

    // A database without the tables cannot be counted: the handler reports it, no stale counts remain.
    void failureIsReported() {
        Open();
        FForm->close();
        FFixture->Db().DB().ExecuteScript(QStringLiteral("DROP TABLE WishList"));
        Open();
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY(FFixture->Dialogs().ShownDialogs()[0].Text.contains(QStringLiteral("no such table: WishList")));
        QCOMPARE(Shown(), QStringList({u""_s, u""_s, u""_s, u""_s}));
    }

    // Two books finished this year, one with its pages known, and one begun.
    void FillThisYear() {
        const QDate today = QDate::currentDate();
        const auto day = [](QDate date) { return QString::number(double(date.toJulianDay()) - 0.5, 'f', 1); };
        const int war = DBOperations::AddBook({QStringLiteral("Война и мир"), QString(), QString(), -1});
        const int anna = DBOperations::AddBook({QStringLiteral("Анна Каренина"), QString(), QString(), -1});
        DBOperations::AddJournalEntry(war, QStringLiteral("NULL"), day(QDate(today.year(), 1, 1)));
        DBOperations::AddJournalEntry(anna, QStringLiteral("NULL"), day(today));
        DBOperations::AddJournalEntry(anna, day(today), QStringLiteral("NULL"));
        BookDetailsRec details;
        details.Pages = 1300;
        BookDetails::Save(FFixture->Db().DB(), war, details);
        FFixture->Db().DB().Commit();
    }

    bool StandingShown() const {
        return FForm->GoalPl->GoalCnt->isVisible() || FForm->GoalPl->GoalBar->isVisible() ||
               FForm->GoalPl->GoalPaceLbl->isVisible();
    }

    void withoutGoalOnlyItsFieldShows() {
        FillThisYear();
        Open();
        QCOMPARE(FForm->GoalPl->GoalEd->value(), 0);
        QCOMPARE(FForm->GoalPl->GoalEd->text(), QStringLiteral("Цель на %1 год: нет").arg(QDate::currentDate().year()));
        QVERIFY(!StandingShown());
    }

    // Set in the window, the goal is kept in config.ini for its year and stands against this year's books.
    void goalSetInTheWindowIsKeptAndShown() {
        FillThisYear();
        Open();
        FForm->GoalPl->GoalEd->setValue(50);
        const QDate today = QDate::currentDate();
        QCOMPARE(FForm->GoalPl->GoalEd->text(), QStringLiteral("Цель на %1 год: 50").arg(today.year()));
        const TIniFile ini(DataFolder::ConfigPath());
        QCOMPARE(ini.ReadInteger(QStringLiteral("ReadingGoal"), QString::number(today.year()), -1), 50);
        QVERIFY(StandingShown());
        QCOMPARE(FForm->GoalPl->GoalCnt->text(), QStringLiteral("2 из 50"));
        QCOMPARE(FForm->GoalPl->GoalBar->maximum(), 50);
        QCOMPARE(FForm->GoalPl->GoalBar->value(), 2);
        QCOMPARE(FForm->GoalPl->GoalPaceLbl->text(), TReadingGoal(50, 2, today).PaceText());

        FForm->close();
        FForm = std::make_unique<TStatFm>();
        Open();
        QCOMPARE(FForm->GoalPl->GoalEd->value(), 50);
        QCOMPARE(FForm->GoalPl->GoalCnt->text(), QStringLiteral("2 из 50"));
        FForm->GoalPl->GoalEd->setValue(0);
        QVERIFY(!StandingShown());
        QCOMPARE(TIniFile(DataFolder::ConfigPath())
                     .ReadInteger(QStringLiteral("ReadingGoal"), QString::number(today.year()), -1),
                 0);
    }

    // Pages read beside the books of the year, when any are known.
    void pagesBesideTheBooksOfTheYear() {
        FillThisYear();
        Open();
        QCOMPARE(FForm->ReadingSummary->ThisYearCnt->text(),
                 QStringLiteral("2 (%1 стр.)").arg(QLocale().toString(1300)));
        QCOMPARE(FForm->ReadingSummary->LastYearCnt->text(), QStringLiteral("0"));
    }
};

TOMELOG_REGISTER_TEST(TestStatFm)
#include "TestStatFm.moc"
