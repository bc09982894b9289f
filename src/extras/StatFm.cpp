/*
 * Builds the statistics dialog: four count rows filled from one aggregate query, then a reading
 * goal panel and a reading summary, with the reading chart added beside them on the first showing.
 * Each showing clears every figure, reopens the query and fills the counts, then reads the reading
 * figures through the query's connection and hands them to the goal panel, the summary and the
 * chart. The chart must exist before FormShow runs, which setVisible ensures by creating it before
 * the dialog becomes visible.
 */
#include "extras/StatFm.h"

#include "extras/ReadingGoalPanel.h"
#include "extras/ReadingPanel.h"
#include "extras/ReadingSummary.h"
#include "output/Icons.h"
#include "shell/AppFont.h"
#include "shell/ErrorHandler.h"
#include "storage/DM.h"
#include "storage/ReadingStats.h"

#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Colour of the count numbers; RowFontPx is the pixel size of both captions and counts.
const QColor CountColor(120, 118, 220);
constexpr int RowFontPx = 16;

// A count the query could not give (NULL) is shown as none.
QString CountText(const TField& field) {
    // An empty text turns into "0", so the row never stays blank after a successful read.
    const QString text = field.AsString();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

// Each UNION branch yields one row with its count in one column and NULL in the other three; SUM
// skips NULLs, so the outer select folds the four rows into a single row of four counts. The
// branches never produce equal rows, since their NULLs sit in different columns, so UNION removes
// none of them.
QString TStatFm::StatSQL() {
    // Each part counts one table; the NULLs keep the four counts in their own columns.
    return QStringLiteral("SELECT\n"
                          "\tSUM(b) AS Book,\n"
                          "\tSUM(a) AS Author,\n"
                          "\tSUM(r) AS ReadList,\n"
                          "\tSUM(w) AS WishList\n"
                          "FROM (\n"
                          "\tSELECT\n"
                          "\t\tCOUNT(*) AS b,\n"
                          "\t\tNULL AS a,\n"
                          "\t\tNULL AS r,\n"
                          "\t\tNULL AS w\n"
                          "\tFROM Books\n"
                          "\tUNION\n"
                          "\tSELECT\n"
                          "\t\tNULL,\n"
                          "\t\tCOUNT(*),\n"
                          "\t\tNULL,\n"
                          "\t\tNULL\n"
                          "\tFROM Authors\n"
                          "\tUNION\n"
                          "\tSELECT\n"
                          "\t\tNULL,\n"
                          "\t\tNULL,\n"
                          "\t\tCOUNT(*),\n"
                          "\t\tNULL\n"
                          "\tFROM ReadList\n"
                          "\tUNION\n"
                          "\tSELECT\n"
                          "\t\tNULL,\n"
                          "\t\tNULL,\n"
                          "\t\tNULL,\n"
                          "\t\tCOUNT(*)\n"
                          "\tFROM WishList\n"
                          ")");
}

TStatFm::TStatFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StatFm"));
    setWindowTitle(QStringLiteral("Статистика"));
    setFont(AppFont::Font(13));
    // The counts alone once fitted 248 x 151; the chart beside the reading figures needs room to be read.
    setMinimumSize(760, 480);
    resize(920, 560);
    // The text is set once; the query is only reopened on each showing.
    StatQr = new TDataSet(TDM::Instance().DB, QStringLiteral("StatFm"), this);
    StatQr->SetSQL(StatSQL());
    BuildLayout();
    connect(CloseBtn, &QToolButton::clicked, this, &QWidget::close);
    auto* closeKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

void TStatFm::BuildLayout() {
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(12, 8, 12, 6);
    auto* body = new QHBoxLayout();
    body->setSpacing(16);
    auto* column = new QVBoxLayout();
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    BookCnt = AddCountRow(grid, QStringLiteral("Всего книг:"), "BookCnt");
    AuthorCnt = AddCountRow(grid, QStringLiteral("Всего авторов:"), "AuthorCnt");
    ReadCnt = AddCountRow(grid, QStringLiteral("Прочитано:"), "ReadCnt");
    WishCnt = AddCountRow(grid, QStringLiteral("В планах:"), "WishCnt");
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addSpacing(6);
    column->addWidget(rule);
    column->addSpacing(6);
    GoalPl = new TReadingGoalPanel(this);
    column->addWidget(GoalPl);
    column->addSpacing(6);
    ReadingSummary = new TReadingSummary(this);
    column->addWidget(ReadingSummary, 1);
    body->addLayout(column);
    FBody = body;
    window->addLayout(body, 1);

    CloseBtn = new QToolButton(this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setAutoRaise(true);
    CloseBtn->setIcon(Icons::Get(QStringLiteral("cancel")));
    CloseBtn->setIconSize(QSize(20, 20));
    CloseBtn->setToolTip(QStringLiteral("Закрыть"));
    window->addWidget(CloseBtn, 0, Qt::AlignRight);
}

QLabel* TStatFm::AddCountRow(QGridLayout* grid, const QString& caption, const char* name) {
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, this);
    label->setFont(AppFont::Font(RowFontPx));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* count = new QLabel(this);
    count->setObjectName(QString::fromLatin1(name));
    count->setFont(AppFont::Font(RowFontPx));
    // WindowText colours a label's text, so only the count numbers take CountColor.
    QPalette palette = count->palette();
    palette.setColor(QPalette::WindowText, CountColor);
    count->setPalette(palette);
    grid->addWidget(label, row, 0);
    grid->addWidget(count, row, 1);
    return count;
}

// setVisible(true) runs before the show event, so the chart is in place by the time FormShow
// clears and fills it.
void TStatFm::setVisible(bool visible) {
    if (visible)
        ErrorHandler::Guard([this] { MakeReadingPanel(); });
    QDialog::setVisible(visible);
}

void TStatFm::MakeReadingPanel() {
    // The chart brings a graphics scene and much of its library into memory, and the window is made at start.
    if (ReadingPanel)
        return;
    ReadingPanel = new TReadingPanel(this);
    // Added to the body row after the figure column; stretch 1 gives the chart the spare width.
    FBody->addWidget(ReadingPanel, 1);
}

void TStatFm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ErrorHandler::Guard([this] { FormShow(); });
}

void TStatFm::FormShow() {
    // Reopened at every showing: the query may still hold the counts of an earlier one. A failed read must
    // not leave those on screen either.
    for (QLabel* count : {BookCnt, AuthorCnt, ReadCnt, WishCnt})
        count->clear();
    ReadingSummary->Clear();
    ReadingPanel->Clear();
    StatQr->Close();
    StatQr->Open();
    ShowCounts();
    // The counts are filled before the reading figures, so a failing reading query still leaves
    // the counts shown.
    ShowReading();
}

void TStatFm::ShowCounts() {
    BookCnt->setText(CountText(StatQr->FieldByName(QStringLiteral("Book"))));
    AuthorCnt->setText(CountText(StatQr->FieldByName(QStringLiteral("Author"))));
    ReadCnt->setText(CountText(StatQr->FieldByName(QStringLiteral("ReadList"))));
    WishCnt->setText(CountText(StatQr->FieldByName(QStringLiteral("WishList"))));
}

void TStatFm::ShowReading() {
    const TReadingFigures figures = ReadingStats::Read(StatQr->Connection());
    const QDate today = QDate::currentDate();
    // The goal panel gets only this year's finished count and today's date; the summary and chart
    // get the full figures.
    GoalPl->ShowGoal(figures.FinishedIn(today.year()), today);
    ReadingSummary->ShowFigures(figures, today.year());
    ReadingPanel->ShowFigures(figures);
}
