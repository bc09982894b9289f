/*
 * Drives a details panel with no parent through a table of single-field inputs. Each row types one
 * text into one field, calls Collect, and checks either the value kept in the returned record or
 * that no record comes back and the refusal text holds the expected fragment. A second test fills
 * the panel from a record and checks the shown texts, the Modified flag around Fill, an edit and
 * Clear, and that Collect gives the same record back.
 */
#include "TestRegistry.h"
#include "editors/BookDetailsPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// The details fields alone: what the typed texts become, what is refused and when the details count as changed.
class TestBookDetailsPanel : public QObject {
    Q_OBJECT

private slots:
    void collect_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("problem");

        // Worked example: the nine digits 575020040 weighted 10 down to 2 sum to 177, and 177 mod
        // 11 is 1, so the ISBN-10 check is X and the number is valid. Behind 978, the alternating
        // 1-and-3 weights sum to 85, giving check digit 5 and 9785750200405.
        QTest::newRow("ISBN-10 kept as ISBN-13")
            << u"IsbnEd"_s << u"5-7502-0040-Х"_s << u"9785750200405"_s << QString();
        // The same nine digits with check 1 are refused, and the message names X as the digit
        // expected.
        QTest::newRow("ISBN wrong digit")
            << u"IsbnEd"_s << u"5-7502-0040-1"_s << QString() << u"контрольная цифра должна быть X"_s;
        // Comma and point both work as the decimal separator; QString::number prints 2.5 as "2.5"
        // and 3 as "3".
        QTest::newRow("series number with a comma") << u"SeriesNoEd"_s << u"2,5"_s << u"2.5"_s << QString();
        QTest::newRow("series number with a point") << u"SeriesNoEd"_s << u"2.5"_s << u"2.5"_s << QString();
        // Spaces around the number are dropped before parsing.
        QTest::newRow("whole series number") << u"SeriesNoEd"_s << u" 3 "_s << u"3"_s << QString();
        QTest::newRow("series number a word")
            << u"SeriesNoEd"_s << u"вторая"_s << QString() << u"Номер в серии «вторая» не является числом"_s;
        // A negative number gets the same not-a-number message as a word.
        QTest::newRow("negative series number") << u"SeriesNoEd"_s << u"-1"_s << QString() << u"не является числом"_s;
        QTest::newRow("pages") << u"PagesEd"_s << u"416"_s << u"416"_s << QString();
        // Pages must be a whole number inside the range the message names, so 0 and 41,5 both
        // fail.
        QTest::newRow("pages zero") << u"PagesEd"_s << u"0"_s << QString() << u"от 1 до 100000"_s;
        QTest::newRow("pages fractional") << u"PagesEd"_s << u"41,5"_s << QString() << u"от 1 до 100000"_s;
        QTest::newRow("year") << u"YearEd"_s << u"1964"_s << u"1964"_s << QString();
        QTest::newRow("year far ahead") << u"YearEd"_s << u"3000"_s << QString() << u"Год издания «3000»"_s;
        QTest::newRow("year zero") << u"YearEd"_s << u"0"_s << QString() << u"Год издания «0»"_s;
    }

    void collect() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, problem);
        // The field column holds object names looked up with findChild, so they must match the
        // panel's field names.
        TBookDetailsPanel panel(nullptr);
        panel.findChild<QLineEdit*>(field)->setText(text);
        QString why;
        const std::optional<BookDetailsRec> details = panel.Collect(why);
        // A refusal must give no record at all, and qPrintable(why) prints the actual text when
        // the fragment is missing.
        if (!problem.isEmpty()) {
            QVERIFY(!details);
            QVERIFY2(why.contains(problem), qPrintable(why));
            return;
        }
        QVERIFY2(details, qPrintable(why));
        QString got;
        // A missing optional prints as -1, which no expected value equals, so a field that
        // unexpectedly stays empty fails the comparison.
        if (field == u"IsbnEd"_s)
            got = details->Isbn;
        else if (field == u"SeriesNoEd"_s)
            got = QString::number(details->SeriesNo.value_or(-1));
        else if (field == u"PagesEd"_s)
            got = QString::number(details->Pages.value_or(-1));
        else
            got = QString::number(details->Year.value_or(-1));
        QCOMPARE(got, stored);
    }

    void fillShowsStoredValuesAsUnchanged() {
        TBookDetailsPanel panel(nullptr);
        QVERIFY(!panel.Modified());
        BookDetailsRec d;
        d.Isbn = u"9785171183660"_s;
        d.SeriesNo = 2.5;
        d.Pages = 300;
        d.Format = u"электронная"_s;
        panel.Fill(d);
        // Fill shows the series number with a comma although the record holds 2.5.
        QCOMPARE(panel.SeriesNoEd->text(), u"2,5"_s);
        QCOMPARE(panel.FormatCmb->currentText(), u"электронная"_s);
        // The filled values are the baseline, so nothing counts as changed right after Fill.
        QVERIFY(!panel.Modified());
        QString why;
        // A refused Collect would compare an empty record against d and fail, so this also proves
        // the filled values pass validation.
        QCOMPARE(panel.Collect(why).value_or(BookDetailsRec()), d);
        // Editing any field, here the shelf, marks the details as changed.
        panel.ShelfEd->setText(u"2-я полка"_s);
        QVERIFY(panel.Modified());
        // Clear empties the fields and resets the baseline, so afterwards nothing is changed and
        // Collect gives an empty record.
        panel.Clear();
        QVERIFY(!panel.Modified());
        QVERIFY(panel.Collect(why)->IsEmpty());
    }
};

TOMELOG_REGISTER_TEST(TestBookDetailsPanel)
#include "TestBookDetailsPanel.moc"
