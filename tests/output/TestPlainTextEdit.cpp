/*
 * Puts one kind of clipboard content at a time into the application clipboard and pastes it twice
 * into a text field holding "ab". Checks that only plain text ever arrives.
 */
#include "TestRegistry.h"

#include "output/PlainTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

// What a paste gives in the program's text fields, whatever the clipboard holds.
class TestPlainTextEdit : public QObject {
    Q_OBJECT
private slots:
    void pastesOnlyText_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("field");
        // A clipboard whose owner has quit offers no format at all.
        QTest::newRow("no format") << QString() << QByteArray() << QStringLiteral("ab");
        QTest::newRow("image only") << QStringLiteral("image/png") << QByteArray("\x89PNG") << QStringLiteral("ab");
        QTest::newRow("text") << QStringLiteral("text/plain") << QByteArray("Пушкин")
                              << QStringLiteral("aПушкинПушкинb");
        QTest::newRow("markup only") << QStringLiteral("text/html") << QByteArray("<b>x</b>") << QStringLiteral("axxb");
    }

    void pastesOnlyText() {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, field);
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        auto* data = new QMimeData;
        if (!format.isEmpty())
            data->setData(format, bytes);
        QApplication::clipboard()->setMimeData(data);
        TPlainTextEdit edit(QStringLiteral("ab"));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTextCursor cursor = edit.textCursor();
        // Position 1 places the caret between a and b.
        cursor.setPosition(1);
        edit.setTextCursor(cursor);
        // The key and the context menu's command.
        QTest::keySequence(&edit, QKeySequence::Paste);
        // Pasting by key and by slot inserts twice, which is why the expected text repeats: markup
        // "<b>x</b>" lands as "xx", and an image adds nothing.
        edit.paste();
        QCOMPARE(edit.toPlainText(), field);
    }
};

TOMELOG_REGISTER_TEST(TestPlainTextEdit)
#include "TestPlainTextEdit.moc"
