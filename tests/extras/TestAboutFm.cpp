/*
 * Checks the about box through a fresh TAboutFm per test whose opener is swapped for a lambda that
 * records each requested URL in FOpened and reports success, so no click ever launches anything.
 * Each test shows the box with Open before any input. Link rows pair a child label's object name
 * with its expected text and address, and the size test checks each label and the button against
 * the box's rectangle.
 */
#include "TestRegistry.h"
#include "extras/AboutFm.h"
#include "extras/LinkLabel.h"
#include "shell/AppLinks.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

// The about box: where its links lead, how it closes, and that its fixed size holds all its text.
class TestAboutFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TAboutFm> FForm;
    // URLs the box asked to open, in order; cleared in init, so an empty list after a close or a
    // drag-off means nothing was opened.
    QList<QUrl> FOpened;

    void Open() {
        FForm->show();
        // Activated and waited for so that keyboard input such as Ctrl+W reaches the box; the wait
        // fails the test if activation never comes.
        QApplication::setActiveWindow(FForm.get());
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
    }

private slots:
    void init() {
        FOpened.clear();
        FForm = std::make_unique<TAboutFm>();
        FForm->SetOpener([this](const QUrl& url) {
            FOpened << url;
            return true;
        });
    }

    void cleanup() { FForm.reset(); }

    void linksOpenTheirAddress_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("home page") << "Label3" << AppLinks::HomePage() << AppLinks::HomePage();
        QTest::newRow("support") << "Label5"
                                 << "Поддержать автора" << AppLinks::SupportPage();
    }

    void linksOpenTheirAddress() {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, address);
        Open();
        auto* link = FForm->findChild<TLinkLabel*>(label);
        QVERIFY(link);
        QCOMPARE(link->text(), text);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(link, Qt::LeftButton);
        // One click opens exactly one URL, and the box stays visible afterwards.
        QCOMPARE(FOpened, QList<QUrl>({QUrl(address)}));
        QVERIFY(FForm->isVisible());
    }

    // A press that leaves the link before the release is not a click.
    void dragOffLinkOpensNothing() {
        Open();
        QTest::mousePress(FForm->HomePageLbl, Qt::LeftButton);
        // Released five pixels above and to the left of the label, outside it.
        QTest::mouseRelease(FForm->HomePageLbl, Qt::LeftButton, {}, QPoint(-5, -5));
        QVERIFY(FOpened.isEmpty());
    }

    void closes_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Спасибо") << false;
        QTest::newRow("Ctrl+W") << true;
    }

    void closes() {
        QFETCH(bool, byKey);
        Open();
        if (byKey)
            QTest::keyClick(FForm.get(), Qt::Key_W, Qt::ControlModifier);
        else
            QTest::mouseClick(FForm->ThanksBtn, Qt::LeftButton);
        QVERIFY(!FForm->isVisible());
        QVERIFY(FOpened.isEmpty());
    }

    // The box has a fixed size: every text must fit inside it whole.
    void textsFitTheBox() {
        Open();
        for (QLabel* label : {FForm->PurposeLbl, FForm->VersionLbl, FForm->DedicationLbl,
                              static_cast<QLabel*>(FForm->HomePageLbl), static_cast<QLabel*>(FForm->SupportLbl)}) {
            // A size no smaller than the size hint means the text is not clipped; the failure
            // message names the label by its text.
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->text()));
            // Mapped into the box's coordinates, the label's rectangle must lie inside the box.
            const QRect inBox(label->mapTo(FForm.get(), QPoint(0, 0)), label->size());
            QVERIFY2(FForm->rect().contains(inBox), qPrintable(label->text()));
        }
        const QRect button(FForm->ThanksBtn->mapTo(FForm.get(), QPoint(0, 0)), FForm->ThanksBtn->size());
        QVERIFY(FForm->rect().contains(button));
        QCOMPARE(FForm->PictureImg->size(), QSize(308, 170));
    }
};

TOMELOG_REGISTER_TEST(TestAboutFm)
#include "TestAboutFm.moc"
