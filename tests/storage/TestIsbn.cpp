/*
 * Drives TIsbn::Parse and TIsbn::Bare through data-driven rows. Each parse row gives the typed
 * text, the ISBN-13 it must become (empty when rejected or blank) and a fragment the problem
 * message must contain. An ISBN-10 is converted to ISBN-13, and a final X is accepted in Latin or
 * Cyrillic and in either case.
 */
#include "TestRegistry.h"
#include "storage/Isbn.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Reading an ISBN as users type it, and what is kept of it.
class TestIsbn : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("isbn13");
        QTest::addColumn<QString>("problem");

        // The expected values match the standard checksums. For 0306406152 the weights 10 down to
        // 2 give 130, 130 mod 11 = 9 and 11 − 9 = 2. Adding 978 and weighting 1,3 alternately
        // gives 93, so the ISBN-13 check digit is 10 − 3 = 7.
        QTest::newRow("ISBN-10 bare") << u"0306406152"_s << u"9780306406157"_s << QString();
        QTest::newRow("ISBN-10 hyphens") << u"0-306-40615-2"_s << u"9780306406157"_s << QString();
        QTest::newRow("ISBN-10 spaces around and inside") << u"  5 441 08016 7 "_s << u"9785441080163"_s << QString();
        QTest::newRow("ISBN-10 Latin X") << u"0-8044-2957-X"_s << u"9780804429573"_s << QString();
        QTest::newRow("ISBN-10 small x") << u"080442957x"_s << u"9780804429573"_s << QString();
        QTest::newRow("ISBN-10 Cyrillic Х") << u"5-7502-0040-Х"_s << u"9785750200405"_s << QString();
        QTest::newRow("ISBN-10 Cyrillic small х") << u"517118366х"_s << u"9785171183660"_s << QString();
        QTest::newRow("ISBN-13 bare") << u"9785171183660"_s << u"9785171183660"_s << QString();
        QTest::newRow("ISBN-13 hyphens") << u"978-5-17-118366-0"_s << u"9785171183660"_s << QString();
        QTest::newRow("ISBN-13 979") << u"979-10-00000-01-5"_s << u"9791000000015"_s << QString();
        // Empty and blank input yield neither an ISBN nor a problem.
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("blank") << u"  "_s << QString() << QString();

        QTest::newRow("ISBN-10 wrong check digit")
            << u"0-306-40615-3"_s << QString() << u"контрольная цифра должна быть 2"_s;
        // X is taken as the value 10 and compared with the computed 2, so this row gets the
        // check-digit message, not the digits-only one.
        QTest::newRow("ISBN-10 X where a digit belongs")
            << u"030640615X"_s << QString() << u"контрольная цифра должна быть 2"_s;
        QTest::newRow("ISBN-13 wrong check digit")
            << u"978-5-17-118366-1"_s << QString() << u"контрольная цифра должна быть 0"_s;
        QTest::newRow("ISBN-13 with X") << u"978517118366X"_s << QString() << u"X бывает только в ISBN-10"_s;
        QTest::newRow("ISBN-13 of no book prefix")
            << u"1234567890128"_s << QString() << u"ISBN-13 начинается с 978 или 979"_s;
        QTest::newRow("too short") << u"978-5-17"_s << QString() << u"нужно 10 или 13 цифр, а их 6"_s;
        QTest::newRow("eleven digits") << u"03064061521"_s << QString() << u"нужно 10 или 13 цифр, а их 11"_s;
        // A leading ISBN word is not stripped, so this row fails as non-digits.
        QTest::newRow("letters") << u"ISBN 0306406152"_s << QString() << u"допустимы только цифры"_s;
        QTest::newRow("X inside") << u"03064X6152"_s << QString() << u"допустимы только цифры"_s;
    }

    void parse() {
        QFETCH(QString, text);
        QFETCH(QString, isbn13);
        QFETCH(QString, problem);
        const TIsbn isbn = TIsbn::Parse(text);
        QCOMPARE(isbn.Isbn13(), isbn13);
        // Validity means having an ISBN-13, so blank input is invalid even though it reports no
        // problem.
        QCOMPARE(isbn.IsValid(), !isbn13.isEmpty());
        if (problem.isEmpty()) {
            QVERIFY(isbn.Problem().isEmpty());
        } else {
            // The message quotes what was typed, so the user sees which field is meant.
            QVERIFY2(isbn.Problem().contains(problem), qPrintable(isbn.Problem()));
            QVERIFY(isbn.Problem().contains(text.trimmed()));
        }
        // IsEmpty follows the trimmed text, not validity.
        QCOMPARE(isbn.IsEmpty(), text.trimmed().isEmpty());
    }

    void bare_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bare");
        // Bare only drops separators and turns the Cyrillic Х into Latin X. It does not check the
        // length, and it gives an empty string for a word.
        QTest::newRow("hyphens") << u"978-5-17"_s << u"978517"_s;
        QTest::newRow("final Cyrillic Х") << u"5-7502-0040-Х"_s << u"575020040X"_s;
        QTest::newRow("a word") << u"Война"_s << QString();
    }

    void bare() {
        QFETCH(QString, text);
        QFETCH(QString, bare);
        QCOMPARE(TIsbn::Bare(text), bare);
    }
};

TOMELOG_REGISTER_TEST(TestIsbn)
#include "TestIsbn.moc"
