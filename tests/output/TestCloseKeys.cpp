#include "TestRegistry.h"

#include "output/CloseKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

// Esc and Ctrl+W close a window, but Esc with a drop-down open closes only the drop-down.
class TestCloseKeys : public QObject {
    Q_OBJECT
private slots:
    void escapeClosesTheDropDownFirst_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::ControlModifier | Qt::Key_W);
    }

    void escapeClosesTheDropDownFirst() {
        QFETCH(QKeySequence, keys);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QComboBox(&window);
        box->addItems({QStringLiteral("Все книги"), QStringLiteral("Прочитанное"), QStringLiteral("Планы")});
        layout->addWidget(box);
        CloseKeys::Bind(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        box->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        // As X11 delivers it: to the drop-down's own window, through the shortcut map first.
        QWindow* popup = QApplication::activePopupWidget()->windowHandle();
        QVERIFY(popup);
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(window.isVisible());
        // The offscreen platform leaves the hidden drop-down the focus window; X11 gives the focus back.
        window.windowHandle()->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
        QTest::keySequence(box, keys);
        QTRY_VERIFY(!window.isVisible());
    }
};

TOMELOG_REGISTER_TEST(TestCloseKeys)
#include "TestCloseKeys.moc"
