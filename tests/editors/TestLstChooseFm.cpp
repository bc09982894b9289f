/*
 * Opens the list chooser inside a window fixture whose scripted dialogs record every message and
 * prompt shown and hand out queued prompt answers. The tests check the layout, the refusal of a
 * save with nothing chosen, closing by button and keys, and making up new list names. New names
 * are checked both in the combo and through the Created signal of the shared TWishListNames
 * instance. Each test gets a fresh fixture in init, and cleanup destroys the form before finishing
 * and dropping the fixture.
 */
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "editors/LstChooseFm.h"
#include "editors/WishListNames.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The list chooser as a user meets it: shown, answered with the buttons and keys, names made up in it.
class TestLstChooseFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    // Kept here so a test can still read the form after it closes; each Open replaces it.
    std::unique_ptr<TLstChooseFm> FFm;

    TScriptedDialogs& Dialogs() { return FFixture->Dialogs(); }

    // selected is the combo index to preselect; the default -1 leaves nothing chosen, as
    // looksAsDesigned checks.
    void Open(const QStringList& names, int selected = -1) {
        FFm = std::make_unique<TLstChooseFm>();
        FFm->SetNames(names, selected);
        QVERIFY(TWindowFixture::Show(*FFm));
    }

private slots:
    void init() { FFixture = std::make_unique<TWindowFixture>(); }

    // The form goes first, so it is gone before the fixture finishes.
    void cleanup() {
        FFm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    void looksAsDesigned() {
        Open({u"Летом"_s, u"Later"_s});
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Выберите список"));
        QCOMPARE(FFm->size(), QSize(354, 85));
        QCOMPARE(FFm->ListCmb->width(), 312);
        QVERIFY(!FFm->ListCmb->isEditable());
        QCOMPARE(FFm->ADdList->size(), QSize(25, 25));
        QCOMPARE(FFm->ADdList->toolTip(), QStringLiteral("Создать новый список..."));
        QCOMPARE(FFm->ApplyBtn->text(), QStringLiteral("Сохранить"));
        QCOMPARE(FFm->CancelBtn->text(), QStringLiteral("Отменить"));
        QCOMPARE(FFm->ListCmb->currentIndex(), -1);
        QCOMPARE(FFm->Names(), QStringList({u"Летом"_s, u"Later"_s}));
    }

    void savingWithoutAChoiceIsRefusedUntilOneIsMade() {
        Open({u"Летом"_s, u"Later"_s});
        FFm->ApplyBtn->click();
        QVERIFY(FFm->isVisible());
        // A refused save shows one message and leaves the dialog open with Refused set.
        QVERIFY(FFm->Refused());
        QCOMPARE(Dialogs().ShownDialogs().size(), 1);
        QCOMPARE(Dialogs().ShownDialogs()[0].Text, QStringLiteral("Выберите список!"));
        // Closing with OK stays refused by other ways too.
        FFm->accept();
        QVERIFY(FFm->isVisible());

        // Once a list is chosen the same button accepts and closes, and no further message is
        // added, so the count stays at one.
        FFm->ListCmb->setCurrentIndex(1);
        FFm->ApplyBtn->click();
        QVERIFY(!FFm->isVisible());
        QVERIFY(!FFm->Refused());
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(FFm->ChosenName(), QStringLiteral("Later"));
        QCOMPARE(Dialogs().ShownDialogs().size(), 1);
    }

    void cancelAlwaysCloses_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("Ctrl+W") << 2;
    }

    void cancelAlwaysCloses() {
        QFETCH(int, way);
        Open({u"Летом"_s});
        // The save is refused first, so every way of cancelling is tried from the refused state;
        // Escape and Ctrl+W are sent to the combo.
        FFm->ApplyBtn->click();
        QVERIFY(FFm->Refused());
        if (way == 0)
            FFm->CancelBtn->click();
        else if (way == 1)
            QTest::keyClick(FFm->ListCmb, Qt::Key_Escape);
        else
            QTest::keyClick(FFm->ListCmb, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!FFm->isVisible());
        QCOMPARE(FFm->result(), int(QDialog::Rejected));
    }

    // Only Latin letters compare without case: "dEFAULT" matches "Default", while upper-case
    // Cyrillic and a differently cased accented letter count as new names. Quotes are plain text.
    void makingUpAList_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("added");
        QTest::newRow("new") << QStringList{u"Летом"_s} << QStringLiteral("Осенью") << true;
        QTest::newRow("Latin case only") << QStringList{u"Default"_s} << QStringLiteral("dEFAULT") << false;
        QTest::newRow("same") << QStringList{u"Летом"_s} << QStringLiteral("Летом") << false;
        QTest::newRow("Cyrillic case counts") << QStringList{u"Летом"_s} << QStringLiteral("ЛЕТОМ") << true;
        QTest::newRow("accented Latin counts") << QStringList{u"Été"_s} << QStringLiteral("été") << true;
        QTest::newRow("quotes") << QStringList{u"It's"_s} << QStringLiteral("Д\"Артаньян's") << true;
    }

    void makingUpAList() {
        QFETCH(QStringList, names);
        QFETCH(QString, typed);
        QFETCH(bool, added);
        // Index 0 is preselected, so a refused name leaves the first name chosen.
        Open(names, 0);
        QSignalSpy announced(&TWishListNames::Instance(), &TWishListNames::Created);
        // The answer is queued before the click, so the prompt the button opens returns it at
        // once.
        Dialogs().AnswerText(typed);
        FFm->ADdList->click();
        // In both branches the first recorded dialog is the name prompt; a duplicate adds the
        // refusal message as the second.
        const TScriptedDialogs::Shown prompt = Dialogs().ShownDialogs().at(0);
        QCOMPARE(prompt.Kind, QStringLiteral("prompt"));
        QCOMPARE(prompt.Caption, QStringLiteral("Создание списка"));
        QCOMPARE(prompt.Text, QStringLiteral("Введите название списка"));
        QVERIFY(FFm->isVisible());
        if (added) {
            // A new name is appended after the existing ones, becomes the chosen one and is
            // announced once with its text, with no message beyond the prompt.
            QCOMPARE(FFm->Names(), names + QStringList{typed});
            QCOMPARE(FFm->ChosenName(), typed);
            QCOMPARE(announced.size(), 1);
            QCOMPARE(announced[0][0].toString(), typed);
            QCOMPARE(Dialogs().ShownDialogs().size(), 1);
        } else {
            QCOMPARE(FFm->Names(), names);
            QCOMPARE(FFm->ChosenName(), names.first());
            QCOMPARE(announced.size(), 0);
            QCOMPARE(Dialogs().ShownDialogs().size(), 2);
            QCOMPARE(Dialogs().ShownDialogs()[1].Text,
                     QStringLiteral("Список с таким названием уже существует! Придумайте другое"));
        }
    }

    // A refused save, then a list made up: the refusal is lifted and the new list is what is saved.
    void aNewListLiftsTheRefusal() {
        Open({u"Летом"_s});
        FFm->ApplyBtn->click();
        QVERIFY(FFm->Refused());
        Dialogs().AnswerText(QStringLiteral("Новый"));
        FFm->ADdList->click();
        // A made-up name clears the refusal without closing the dialog, and the next Apply accepts
        // with that name.
        QVERIFY(!FFm->Refused());
        QVERIFY(FFm->isVisible());
        FFm->ApplyBtn->click();
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(FFm->ChosenName(), QStringLiteral("Новый"));
    }

    void cancelledOrEmptyNameAddsNothing_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("empty") << false;
    }

    void cancelledOrEmptyNameAddsNothing() {
        QFETCH(bool, cancel);
        Open({u"Летом"_s});
        QSignalSpy announced(&TWishListNames::Instance(), &TWishListNames::Created);
        // Per the row names, no value answers the prompt as cancelled and an empty string as an
        // empty name. Neither adds a name, changes the empty selection, emits Created or shows
        // anything beyond the prompt.
        Dialogs().AnswerText(cancel ? std::nullopt : std::optional<QString>(QString()));
        FFm->ADdList->click();
        QCOMPARE(FFm->Names(), QStringList{u"Летом"_s});
        QCOMPARE(FFm->ListCmb->currentIndex(), -1);
        QCOMPARE(announced.size(), 0);
        QCOMPARE(Dialogs().ShownDialogs().size(), 1);
    }
};

TOMELOG_REGISTER_TEST(TestLstChooseFm)
#include "TestLstChooseFm.moc"
