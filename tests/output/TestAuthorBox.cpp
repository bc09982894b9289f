#include "TestRegistry.h"
#include "TypeText.h"
#include "output/AuthorBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// The filter panels' author box tells its panel of a changed text once per key, inline completion included.
class TestAuthorBox : public QObject {
    Q_OBJECT

private slots:
    void oneChangePerKey_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("completed from the list") << "Тол" << QStringList({"Толкин Джон", "Толкин Джон", "Толкин Джон"});
        QTest::newRow("no name matches") << "Ыы" << QStringList({"Ы", "Ыы"});
    }
    void oneChangePerKey() {
        QFETCH(QString, typed);
        QFETCH(QStringList, texts);
        TAuthorBox box;
        box.SetNames({QStringLiteral("(все)"), QStringLiteral("Толкин Джон"), QStringLiteral("Пушкин Александр")});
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
        QCOMPARE(box.currentText(), texts.last());
    }

    void changeWithoutKeyIsTold() {
        TAuthorBox box;
        QSignalSpy changes(&box, &TAuthorBox::TextChanged);
        box.setEditText(QStringLiteral("Пушкин"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("Пушкин"));
        box.SetNames({QStringLiteral("(все)"), QStringLiteral("Пушкин Александр")});
        QCOMPARE(changes.count(), 1);
    }
};

TOMELOG_REGISTER_TEST(TestAuthorBox)
#include "TestAuthorBox.moc"
