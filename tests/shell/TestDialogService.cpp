#include "TestRegistry.h"
#include "shell/DialogService.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

// The real dialogs, as far as they can be checked without a person: here the text prompt's width.
class TestDialogService : public QObject {
    Q_OBJECT

private slots:
    // A window manager cuts a caption wider than its window ("Созда... писка"); the prompt makes room for it.
    void textPromptIsWideEnoughForItsCaption() {
        const QString caption = QStringLiteral("Переименование списка для чтения");
        int width = 0;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            QWidget* prompt = QApplication::activeModalWidget();
            QVERIFY(prompt);
            width = prompt->width();
            needed = prompt->fontMetrics().horizontalAdvance(caption) + 100;
            prompt->close();
        });
        TQtDialogService service;
        QCOMPARE(service.TextPrompt(caption, QStringLiteral("Введите название списка"), QString()), std::nullopt);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }
};

TOMELOG_REGISTER_TEST(TestDialogService)
#include "TestDialogService.moc"
