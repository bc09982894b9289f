/*
 * Drives a TAuthorBox with simulated keys and records every TextChanged signal it sends. One key
 * must give exactly one signal, carrying the text after inline completion. Completion must ignore
 * case and treat е as ё, and a backspace must remove the selected completion. Setting the edit
 * text without a key is signalled, while replacing the name list is not.
 */
#include "TestRegistry.h"
#include "TypeText.h"
#include "output/AuthorBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The filter panels' author box tells its panel of a changed text once per key, inline completion included.
class TestAuthorBox : public QObject {
    Q_OBJECT

private slots:
    void oneChangePerKey_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("texts");
        // Three keys give three signals, and each one already carries the full completed name.
        QTest::newRow("completed from the list")
            << "Тол" << QStringList({u"Толкин Джон"_s, u"Толкин Джон"_s, u"Толкин Джон"_s});
        // No name starts with "Ы", so each signal carries only what was typed.
        QTest::newRow("no name matches") << "Ыы" << QStringList({u"Ы"_s, u"Ыы"_s});
        QTest::newRow("lower case completes a capital")
            << "тол" << QStringList({u"Толкин Джон"_s, u"Толкин Джон"_s, u"Толкин Джон"_s});
        QTest::newRow("е completes ё") << "ФЕД"
                                       << QStringList({u"Фёдоров Иван"_s, u"Фёдоров Иван"_s, u"Фёдоров Иван"_s});
        // "Ф" completes to Фёдоров, but "Фи" matches no name, so the second signal drops the
        // completion.
        QTest::newRow("other letters do not complete") << "Фи" << QStringList({u"Фёдоров Иван"_s, u"Фи"_s});
    }
    void oneChangePerKey() {
        QFETCH(QString, typed);
        QFETCH(QStringList, texts);
        TAuthorBox box;
        box.SetNames({QStringLiteral("(все)"), QStringLiteral("Толкин Джон"), QStringLiteral("Пушкин Александр"),
                      QStringLiteral("Фёдоров Иван")});
        // The edit is cleared before the spy exists, so the first recorded signal comes from the
        // first key.
        box.setEditText(QString());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        QSignalSpy changes(&box, &TAuthorBox::TextChanged);
        TypeText(&box, typed);
        QStringList seen;
        for (const QList<QVariant>& change : std::as_const(changes))
            seen << change.at(0).toString();
        QCOMPARE(seen, texts);
        // The box's final text must equal the text of the last signal.
        QCOMPARE(box.currentText(), texts.last());
    }

    // The completed part is selected, so a deleting key removes it and does not bring it back.
    void backspaceLeavesWhatWasTyped() {
        TAuthorBox box;
        box.SetNames({QStringLiteral("Фёдоров Иван")});
        box.setEditText(QString());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        TypeText(&box, QStringLiteral("фё"));
        QCOMPARE(box.currentText(), QStringLiteral("Фёдоров Иван"));
        // After "фё" the rest of the name is selected, which is what inline completion leaves
        // behind.
        QCOMPARE(box.lineEdit()->selectedText(), QStringLiteral("доров Иван"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        // The backspace deletes only the selection; the typed letters stay, in the list's
        // capitalisation rather than the typed lower case.
        QCOMPARE(box.currentText(), QStringLiteral("Фё"));
    }

    void changeWithoutKeyIsTold() {
        TAuthorBox box;
        QSignalSpy changes(&box, &TAuthorBox::TextChanged);
        // No key is pressed here: setEditText alone must give one signal.
        box.setEditText(QStringLiteral("Пушкин"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("Пушкин"));
        box.SetNames({QStringLiteral("(все)"), QStringLiteral("Пушкин Александр")});
        // Replacing the name list while the text stays the same adds no signal.
        QCOMPARE(changes.count(), 1);
    }
};

TOMELOG_REGISTER_TEST(TestAuthorBox)
#include "TestAuthorBox.moc"
