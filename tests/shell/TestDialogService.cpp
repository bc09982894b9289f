/*
 * Drives the real Qt dialogs of TQtDialogService with no person present. Each test queues a
 * zero-delay timer before the blocking call, so the timer fires inside the dialog's own event
 * loop. There, a lambda finds the dialog through activeModalWidget, records its width or the file
 * names it lists, and closes it. The call then returns, and the recorded values are compared with
 * what the caption or the filter demands.
 */
#include "TestRegistry.h"
#include "shell/DialogService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The real dialogs, as far as they can be checked without a person: here the text prompt's width.
class TestDialogService : public QObject {
    Q_OBJECT

private slots:
    // A window manager cuts a caption wider than its window ("Созда... писка"); the prompt makes room for it.
    void textPromptIsWideEnoughForItsCaption() {
        const QString caption = QStringLiteral("Переименование списка для чтения");
        // Both stay 0 if the lambda never finds a prompt, which makes the final check compare 0
        // with 0.
        int width = 0;
        int needed = 0;
        // A zero-delay single-shot timer fires only after the modal prompt's event loop is
        // running, so the prompt is already up when it fires.
        QTimer::singleShot(0, [&] {
            QWidget* prompt = QApplication::activeModalWidget();
            QVERIFY(prompt);
            width = prompt->width();
            // The caption's text width plus a 100-pixel allowance is the least width the prompt
            // must have.
            needed = prompt->fontMetrics().horizontalAdvance(caption) + 100;
            prompt->close();
        });
        TQtDialogService service;
        QCOMPARE(service.TextPrompt(caption, QStringLiteral("Введите название списка"), QString()), std::nullopt);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // Both kinds of message box are checked with the same caption test.
    void messagesAreWideEnoughForTheirCaptions_data() {
        QTest::addColumn<bool>("question");
        QTest::newRow("message") << false;
        QTest::newRow("question") << true;
    }

    void messagesAreWideEnoughForTheirCaptions() {
        QFETCH(bool, question);
        const QString caption = QStringLiteral("Удаление списка для чтения");
        int width = 0;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            width = box->width();
            // The box is measured with its own font, so the needed width follows whatever font the
            // box uses.
            needed = box->fontMetrics().horizontalAdvance(caption) + 100;
            box->close();
        });
        TQtDialogService service;
        if (question)
            service.Question(caption, QStringLiteral("Удалить?"), {QStringLiteral("Да"), QStringLiteral("Нет")}, 0, 1);
        else
            service.Message(caption, QStringLiteral("Готово"), TDialogService::Icon::None);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    void openFileShowsTheFilesOfItsFilter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("database") << QStringLiteral("База данных Tomelog|*.sqlite")
                                  << QStringList{QStringLiteral("library.sqlite")};
        QTest::newRow("spreadsheets") << QStringLiteral("Таблицы xls, xlsx, ods|*.xls;*.xlsx;*.ods")
                                      << QStringList{QStringLiteral("a.xls"), QStringLiteral("b.xlsx"),
                                                     QStringLiteral("c.ods")};
    }

    // The filters are written "caption|patterns"; the open dialog must show the files they name, and only them.
    void openFileShowsTheFilesOfItsFilter() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QTemporaryDir folder;
        // notes.txt matches neither filter and must never be listed.
        for (const char* name : {"library.sqlite", "a.xls", "b.xlsx", "c.ods", "notes.txt"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList listed;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The guard rejects the dialog on every way out of the lambda, including a failed
            // check, so OpenFile always returns.
            const auto close = qScopeGuard([dialog] { dialog->reject(); });
            // The list is found by the object name listView inside the dialog's widget tree.
            auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            QVERIFY(view);
            // The file system model fills its rows as it reads the folder.
            QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) > 0);
            // The extra wait gives the model time to add the rest of the folder's rows after the
            // first one appears.
            QTest::qWait(100);
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        });
        TQtDialogService service;
        // A rejected open dialog yields an empty string.
        QCOMPARE(service.OpenFile(QStringLiteral("Открыть"), folder.path(), filter), QString());
        // Sorting makes the comparison independent of the order the model lists the files in.
        listed.sort();
        QCOMPARE(listed, shown);
    }
};

TOMELOG_REGISTER_TEST(TestDialogService)
#include "TestDialogService.moc"
