#include "TestRegistry.h"
#include "WindowFixture.h"
#include "extras/ReadingChart.h"
#include "extras/ReadingPanel.h"
#include "extras/ReadingSummary.h"
#include "extras/StatFm.h"
#include "shell/Settings.h"
#include "storage/DBOperations.h"
#include "storage/TomeDate.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const int Year = QDate::currentDate().year();

QString Day(int year, int month, int day) {
    return TTomeDate::DateToSQL(TTomeDate::FromQDate(QDate(year, month, day)));
}

const QString None = QStringLiteral("NULL");

QStringList Texts(const QList<QLabel*>& labels) {
    QStringList texts;
    for (QLabel* label : labels) {
        if (label->isVisible())
            texts << label->text();
    }
    return texts;
}

} // namespace

// The reading part of the statistics window as a user meets it: the figures beside the chart, picking a year,
// the gaps and labels of the chart, saving it as an image, and the four counts above it.
class TestReadingCharts : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TStatFm> FForm;

    TReadingChart* Chart() const { return FForm->ReadingPanel->Chart; }
    QComboBox* YearCmb() const { return FForm->ReadingPanel->YearCmb; }
    TReadingSummary* Summary() const { return FForm->ReadingSummary; }

    void Open() { QVERIFY(TWindowFixture::Show(*FForm)); }

    // Dates around this year, so that "this year" and "last year" have something to show whenever the test runs:
    // 4 finished (two this year, one of them a re-read begun last year; one last year; one four years ago, with
    // two empty years after it), 1 in progress, 1 without dates, and one plan.
    void FillJournal() {
        using DBOperations::AddAuthor;
        using DBOperations::AddBook;
        using DBOperations::AddJournalEntry;
        const int tolstoy = AddAuthor({u"Толстой"_s, u"Лев"_s, u""_s});
        const int chekhov = AddAuthor({u"Чехов"_s, u"Антон"_s, u""_s});
        const int gogol = AddAuthor({u"Гоголь"_s, u"Николай"_s, u""_s});
        const int war = AddBook({u"Война и мир"_s, u""_s, u"5"_s, tolstoy});
        AddJournalEntry(war, Day(Year - 1, 12, 20), Day(Year, 1, 9));
        AddJournalEntry(war, Day(Year, 2, 1), Day(Year, 2, 15));
        AddJournalEntry(AddBook({u"Чайка"_s, u""_s, u""_s, chekhov}), Day(Year - 1, 6, 1), Day(Year - 1, 6, 3));
        AddJournalEntry(AddBook({u"Нос"_s, u""_s, u""_s, gogol}), Day(Year, 3, 1), None);
        AddJournalEntry(AddBook({u"Шинель"_s, u""_s, u""_s, gogol}), None, None);
        const int lay = AddBook({u"Слово о полку Игореве"_s, u""_s, u""_s, -1});
        AddJournalEntry(lay, None, Day(Year - 4, 5, 5));
        DBOperations::AddPlan(lay, u"Лето"_s);
        FFixture->Db().DB().Commit();
    }

    QPoint BarCentre(int index) const {
        QChart* chart = Chart()->chart();
        QAbstractSeries* series = chart->series().first();
        const QPointF onChart = chart->mapToPosition(QPointF(index, Chart()->Values().at(index) / 2.0), series);
        return Chart()->mapFromScene(chart->mapToScene(onChart));
    }

    // The labels under the bars as the chart drew them, left to right.
    QList<QGraphicsTextItem*> AxisLabelItems() const {
        const qreal plotBottom = Chart()->chart()->mapToScene(Chart()->chart()->plotArea().bottomLeft()).y();
        QList<QGraphicsTextItem*> labels;
        for (QGraphicsItem* item : Chart()->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text && text->isVisible() && !text->toPlainText().isEmpty() &&
                text->sceneBoundingRect().top() >= plotBottom)
                labels << text;
        }
        std::sort(labels.begin(), labels.end(),
                  [](QGraphicsTextItem* a, QGraphicsTextItem* b) { return a->x() < b->x(); });
        return labels;
    }

    QStringList AxisTexts() const {
        QStringList texts;
        for (QGraphicsTextItem* label : AxisLabelItems())
            texts << label->toPlainText();
        return texts;
    }

    // Every label the chart set is drawn whole, none cut to dots, and none touches another.
    void CheckAxisLabelsDrawnWhole() {
        // The axis makes its label items at the scene's next layout.
        QTRY_COMPARE(AxisTexts(), Chart()->AxisLabels());
        const QList<QGraphicsTextItem*> shown = AxisLabelItems();
        for (int i = 1; i < shown.size(); ++i)
            QVERIFY(!shown[i - 1]->sceneBoundingRect().intersects(shown[i]->sceneBoundingRect()));
    }

    void PickYearInBox(int year) {
        const int index = YearCmb()->findText(QString::number(year));
        QVERIFY(index > 0);
        YearCmb()->setCurrentIndex(index);
        emit YearCmb()->activated(index);
    }

    // A right click on the chart, as the window system reports it.
    void OpenChartMenu() {
        const QPoint at = Chart()->viewport()->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, Chart()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Chart()->viewport(), &request);
        QVERIFY(QTest::qWaitForWindowExposed(Chart()->ChartMenu));
    }

    void ClickMenuItem(QAction* item) {
        QTest::mouseClick(Chart()->ChartMenu, Qt::LeftButton, {}, Chart()->ChartMenu->actionGeometry(item).center());
    }

    void ClickBar(int index) {
        QTest::mouseClick(Chart()->viewport(), Qt::LeftButton, {}, BarCentre(index));
        QApplication::processEvents();
    }

private slots:
    void init() {
        TTomeDate::SetDisplayStyle(TTomeDate::StyleFull);
        FFixture = std::make_unique<TWindowFixture>();
        FForm = std::make_unique<TStatFm>();
    }

    void cleanup() {
        TTomeDate::SetDisplayStyle(TTomeDate::StyleFull);
        FForm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // The four counts stay what they were; the journal count is the sum of finished, in progress and undated.
    void fourCountsBesideTheFigures() {
        FillJournal();
        Open();
        QCOMPARE(FForm->BookCnt->text(), QStringLiteral("5"));
        QCOMPARE(FForm->AuthorCnt->text(), QStringLiteral("3"));
        QCOMPARE(FForm->ReadCnt->text(), QStringLiteral("6"));
        QCOMPARE(FForm->WishCnt->text(), QStringLiteral("1"));
        int finished = 0;
        for (int value : Chart()->Values())
            finished += value;
        QCOMPARE(finished + Summary()->ReadingCnt->text().toInt() + Summary()->UndatedCnt->text().toInt(),
                 FForm->ReadCnt->text().toInt());
    }

    void figuresBesideTheChart() {
        FillJournal();
        Open();
        QCOMPARE(Summary()->ThisYearLb->text(), QStringLiteral("Прочитано в %1 году").arg(Year));
        QCOMPARE(Summary()->ThisYearCnt->text(), QStringLiteral("2"));
        QCOMPARE(Summary()->LastYearLb->text(), QStringLiteral("Прочитано в %1 году").arg(Year - 1));
        QCOMPARE(Summary()->LastYearCnt->text(), QStringLiteral("1"));
        QCOMPARE(Summary()->ReadingCnt->text(), QStringLiteral("1"));
        QCOMPARE(Summary()->UndatedCnt->text(), QStringLiteral("1"));
        // 20, 14 and 2 days; the entry without a start has no pace.
        QCOMPARE(Summary()->PaceCnt->text(), QStringLiteral("14"));
        QCOMPARE(Texts(Summary()->AuthorNames), QStringList({u"Толстой Лев"_s, u"Чехов Антон"_s}));
        QCOMPARE(Texts(Summary()->AuthorCnts), QStringList({u"2"_s, u"1"_s}));
        QVERIFY(Summary()->AuthorsLb->isVisible());
    }

    void readingNowFollowsTheDateStyle_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("date");
        QTest::newRow("Full") << int(TTomeDate::StyleFull) << QDate(Year, 3, 1).toString(QStringLiteral("dd.MM.yyyy"));
        QTest::newRow("Month") << int(TTomeDate::StyleMonth) << QStringLiteral("Март %1").arg(Year);
    }

    void readingNowFollowsTheDateStyle() {
        QFETCH(int, style);
        QFETCH(QString, date);
        FillJournal();
        TTomeDate::SetDisplayStyle(style);
        Open();
        QCOMPARE(Texts(Summary()->ReadingLines), QStringList({u"«Нос», Гоголь Николай"_s}));
        QCOMPARE(Texts(Summary()->ReadingStarts), QStringList({date}));
    }

    // A long title is cut to the column's room, not widening it, and is whole in its tool tip.
    void longTitlesAreCut() {
        const QString title = QStringLiteral("Жизнь и необычайные и удивительные приключения Робинзона Крузо");
        const int author = DBOperations::AddAuthor({u"Дефо"_s, u"Даниэль"_s, u""_s});
        DBOperations::AddJournalEntry(DBOperations::AddBook({title, u""_s, u""_s, author}), Day(Year, 4, 1), None);
        FFixture->Db().DB().Commit();
        Open();
        QLabel* line = Summary()->ReadingLines.first();
        QVERIFY(line->text().endsWith(QChar(0x2026)));
        QCOMPARE(line->toolTip(), QStringLiteral("«%1», Дефо Даниэль").arg(title));
        QVERIFY(line->geometry().right() < Summary()->ReadingStarts.first()->geometry().left());
        QVERIFY(line->width() >= line->sizeHint().width());
        QCOMPARE(Summary()->width(), Summary()->minimumWidth());
    }

    void yearsWithoutEntriesAreGaps() {
        FillJournal();
        Open();
        QCOMPARE(Chart()->Year(), TReadingChart::AllYears);
        QCOMPARE(Chart()->Title(), QStringLiteral("Прочитано по годам"));
        QStringList years;
        for (int year = Year - 4; year <= Year; ++year)
            years << QString::number(year);
        QCOMPARE(Chart()->Names(), years);
        QCOMPARE(Chart()->Values(), QList<int>({1, 0, 0, 1, 2}));
        QCOMPARE(Chart()->AxisLabels(), years);
        CheckAxisLabelsDrawnWhole();
        QCOMPARE(YearCmb()->currentText(), QStringLiteral("Все годы"));
        QStringList boxed;
        for (int i = 1; i < YearCmb()->count(); ++i)
            boxed << YearCmb()->itemText(i);
        QCOMPARE(boxed, QStringList({QString::number(Year), QString::number(Year - 1), QString::number(Year - 4)}));
    }

    void pickedYearShowsMonths_data() {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("in the box") << false;
        QTest::newRow("click on its bar") << true;
    }

    void pickedYearShowsMonths() {
        QFETCH(bool, byClick);
        FillJournal();
        Open();
        if (byClick)
            ClickBar(4);
        else
            PickYearInBox(Year);
        QCOMPARE(Chart()->Year(), Year);
        QCOMPARE(Chart()->Title(), QStringLiteral("Прочитано в %1 году").arg(Year));
        QCOMPARE(Chart()->Values(), QList<int>({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(Chart()->Names().first(), QLocale().standaloneMonthName(1, QLocale::ShortFormat));
        QCOMPARE(Chart()->AxisLabels().size(), 12);
        QVERIFY(Chart()->CountsOnBars());
        QCOMPARE(YearCmb()->currentText(), QString::number(Year));

        YearCmb()->setCurrentIndex(0);
        emit YearCmb()->activated(0);
        QCOMPARE(Chart()->Year(), TReadingChart::AllYears);
        QCOMPARE(Chart()->Values(), QList<int>({1, 0, 0, 1, 2}));
    }

    // Back from a year's months through the chart's context menu; among the years the item is off.
    void backToTheYearsFromTheMenu() {
        FillJournal();
        Open();
        OpenChartMenu();
        QVERIFY(!Chart()->AllYearsItm->isEnabled());
        Chart()->ChartMenu->close();
        PickYearInBox(Year - 1);
        OpenChartMenu();
        QVERIFY(Chart()->AllYearsItm->isEnabled());
        ClickMenuItem(Chart()->AllYearsItm);
        QCOMPARE(Chart()->Year(), TReadingChart::AllYears);
        QCOMPARE(Chart()->Title(), QStringLiteral("Прочитано по годам"));
        QCOMPARE(YearCmb()->currentIndex(), 0);
    }

    // A gap year's bar has no height to click; a click beside the bars changes nothing.
    void clickOnAnEmptyYearKeepsTheYears() {
        FillJournal();
        Open();
        ClickBar(1);
        QCOMPARE(Chart()->Year(), TReadingChart::AllYears);
        QCOMPARE(YearCmb()->currentIndex(), 0);
    }

    // Seventy-seven years do not fit a label each: the labels left are round years and none touches the next.
    void crowdedYearLabelsDoNotOverlap() {
        const int book = DBOperations::AddBook({u"Тихий Дон"_s, u""_s, u""_s, -1});
        DBOperations::AddJournalEntry(book, Day(1950, 4, 1), Day(1950, 5, 1));
        DBOperations::AddJournalEntry(book, Day(Year, 4, 1), Day(Year, 5, 1));
        FFixture->Db().DB().Commit();
        Open();
        QCOMPARE(Chart()->Values().size(), Year - 1950 + 1);
        const QStringList labels = Chart()->AxisLabels();
        QVERIFY(labels.size() > 2);
        QVERIFY(labels.size() < Chart()->Values().size());
        const int step = labels[1].toInt() - labels[0].toInt();
        for (int i = 0; i < labels.size(); ++i) {
            QCOMPARE(labels[i].toInt() % step, 0);
            if (i > 0)
                QCOMPARE(labels[i].toInt() - labels[i - 1].toInt(), step);
        }
        CheckAxisLabelsDrawnWhole();
        QVERIFY(!Chart()->CountsOnBars());
    }

    // In the window at its smallest, the months are labelled by quarters or halves rather than cut to dots; at
    // the size it opens with, every month is.
    void monthLabelsFitTheWidth_data() {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("opening size") << false;
        QTest::newRow("smallest size") << true;
    }

    void monthLabelsFitTheWidth() {
        QFETCH(bool, smallest);
        FillJournal();
        Open();
        if (smallest)
            FForm->resize(FForm->minimumSize());
        PickYearInBox(Year);
        QTRY_COMPARE(FForm->size(), smallest ? FForm->minimumSize() : QSize(920, 560));
        CheckAxisLabelsDrawnWhole();
        const QStringList labels = Chart()->AxisLabels();
        QCOMPARE(labels.first(), QLocale().standaloneMonthName(1, QLocale::ShortFormat));
        if (!smallest)
            QCOMPARE(labels.size(), 12);
    }

    void savesTheChartAsPng_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("with extension") << "Чтение.png"
                                        << "Чтение.png";
        QTest::newRow("extension added") << "Чтение"
                                         << "Чтение.png";
        QTest::newRow("cancelled") << ""
                                   << "";
    }

    void savesTheChartAsPng() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        FillJournal();
        Open();
        const QString folder = FFixture->Folder().ProgramFolder();
        FFixture->Dialogs().AnswerSave(typed.isEmpty() ? QString() : folder + QLatin1Char('/') + typed, 1);
        OpenChartMenu();
        ClickMenuItem(Chart()->SaveImageItm);
        const auto& shown = FFixture->Dialogs().ShownDialogs();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].Kind, QStringLiteral("save"));
        QCOMPARE(shown[0].Text, QStringLiteral("Изображение PNG|*.png"));
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
        if (written.isEmpty()) {
            QVERIFY(files.isEmpty());
            return;
        }
        QCOMPARE(files, QStringList({written}));
        QImageReader reader(folder + QLatin1Char('/') + written);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), Chart()->size() * Chart()->devicePixelRatio());
        // The bars are there in the program's colour.
        const QPoint bar = BarCentre(4) * Chart()->devicePixelRatio();
        QCOMPARE(image.pixelColor(bar), Settings().SelColor);
    }

    // Colours changed in the settings window while this one was hidden show at its next showing.
    void coloursOfTheSettings() {
        FillJournal();
        Settings().SelColor = QColor(20, 120, 60);
        Settings().MainColor = QColor(250, 250, 235);
        Open();
        const QImage image = Chart()->Image();
        const qreal ratio = Chart()->devicePixelRatio();
        QCOMPARE(image.pixelColor(BarCentre(4) * ratio), QColor(20, 120, 60));
        QCOMPARE(image.pixelColor(QPoint(1, 1)), QColor(250, 250, 235));
    }

    // Every showing reads again and starts from the years; nothing of the last showing stays.
    void everyShowingReadsAgain() {
        FillJournal();
        Open();
        PickYearInBox(Year - 1);
        FForm->close();
        DBOperations::AddJournalEntry(DBOperations::AddBook({u"Палата № 6"_s, u""_s, u""_s, -1}), None,
                                      Day(Year - 2, 7, 7));
        Open();
        QCOMPARE(Chart()->Year(), TReadingChart::AllYears);
        QCOMPARE(Chart()->Values(), QList<int>({1, 0, 1, 1, 2}));
        QCOMPARE(YearCmb()->count(), 5);
        QCOMPARE(FForm->ReadCnt->text(), QStringLiteral("7"));
    }

    // A showing that fails leaves neither figures nor bars of an earlier one.
    void failedShowingKeepsNothingStale() {
        FillJournal();
        Open();
        FForm->close();
        FFixture->Db().DB().ExecuteScript(QStringLiteral("DROP TABLE WishList"));
        Open();
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY(Chart()->Values().isEmpty());
        QCOMPARE(YearCmb()->count(), 1);
        QCOMPARE(Summary()->ThisYearCnt->text(), QString());
        QCOMPARE(Summary()->PaceCnt->text(), QString());
        QVERIFY(Texts(Summary()->AuthorNames).isEmpty());
        QVERIFY(Texts(Summary()->ReadingLines).isEmpty());
    }

    void emptyJournal() {
        Open();
        QVERIFY(Chart()->Values().isEmpty());
        QCOMPARE(Chart()->Title(), QStringLiteral("Нет записей с датой окончания"));
        QCOMPARE(Summary()->ThisYearCnt->text(), QStringLiteral("0"));
        QCOMPARE(Summary()->PaceCnt->text(), QStringLiteral("—"));
        QVERIFY(!Summary()->AuthorsLb->isVisible());
    }
};

TOMELOG_REGISTER_TEST(TestReadingCharts)
#include "TestReadingCharts.moc"
