/*
 * Checks Localization on two points. ProgramLocale turns a C/POSIX system locale into Russian
 * while keeping a real regional one such as US English. Apply installs translations so that Qt's
 * own dialog and button texts come out in Russian. Dates are checked through the locale that
 * ProgramLocale returns.
 */
#include "TestRegistry.h"
#include "shell/Localization.h"

#include <QCoreApplication>
#include <QDate>
#include <QTest>

// Russian on every desktop: Qt's own texts, and dates where the system has no regional settings.
class TestLocalization : public QObject {
    Q_OBJECT

private slots:
    void systemWithoutRegionGetsRussian_data() {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("C/POSIX") << QLocale::c() << QLocale::Russian;
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << QLocale::Russian;
        QTest::newRow("English kept") << QLocale(QLocale::English, QLocale::UnitedStates) << QLocale::English;
    }

    void systemWithoutRegionGetsRussian() {
        QFETCH(QLocale, system);
        QFETCH(QLocale::Language, language);
        QCOMPARE(Localization::ProgramLocale(system).language(), language);
    }

    void russianDatesWithoutRegion() {
        const QLocale locale = Localization::ProgramLocale(QLocale::c());
        // Russian short format gives day.month.four-digit year, and parsing that same form gives
        // the date back.
        QCOMPARE(locale.toString(QDate(2015, 11, 28), QLocale::ShortFormat), QStringLiteral("28.11.2015"));
        QCOMPARE(locale.toDate(QStringLiteral("01.01.2024"), QLocale::ShortFormat), QDate(2024, 1, 1));
        // The month index is 1-based: 11 is November, returned in its standalone form.
        QCOMPARE(locale.standaloneMonthName(11), QStringLiteral("ноябрь"));
    }

    void qtDialogsSpeakRussian_data() {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("russian");
        QTest::newRow("standard button") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << "Отмена";
        QTest::newRow("colour dialog") << QByteArray("QColorDialog") << QByteArray("&Basic colors")
                                       << "&Основные цвета";
        QTest::newRow("file dialog") << QByteArray("QFileDialog") << QByteArray("File &name:") << "&Имя файла:";
    }

    void qtDialogsSpeakRussian() {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, russian);
        // The default locale is saved here and set back at the end, so whatever Apply sets does
        // not carry into later tests.
        const QLocale old;
        QVERIFY(Localization::Apply(*QCoreApplication::instance()));
        // translate looks the English source text up in its context, so the context must be the Qt
        // class whose strings hold it.
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), russian);
        QLocale::setDefault(old);
    }
};

TOMELOG_REGISTER_TEST(TestLocalization)
#include "TestLocalization.moc"
