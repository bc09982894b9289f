/*
 * Lays out a fixed-width column of caption and value rows that sums up reading: books finished
 * this year and last year, books in progress with their start dates, undated entries, the median
 * days per book, and the top authors. The constructor builds every row up front, one for each
 * reading slot and each author slot. ShowFigures and Clear fill those rows and hide the slots they
 * do not use. Every right-hand label is kept in FValueLabels so that SetElided can cut titles and
 * names to the width left beside the widest visible value.
 */
#include "extras/ReadingSummary.h"

#include "shell/AppFont.h"
#include "storage/ReadingStats.h"
#include "storage/TomeDate.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <cmath>

namespace {

const QColor ValueColor(120, 118, 220);
// The books being read are detail under their count: quieter than the figures, still easy to read.
const QColor DetailColor(100, 100, 100);
constexpr int TextPx = 13;
// The column's width; titles and names longer than their room in it are cut with an ellipsis and shown whole in
// their tool tip. A year's count with its pages ("3 251 (2 036 342 стр.)") must leave its caption room.
constexpr int WidthPx = 310;
constexpr int SpacingPx = 10;
constexpr int IndentPx = 12;
const QString NoValue = QStringLiteral("—");

QString Count(int value) {
    return QLocale().toString(value);
}

// The books of a year, and beside them their pages when any are known.
QString YearCount(const TReadingFigures& figures, int year) {
    const QString books = Count(figures.FinishedIn(year));
    const int pages = figures.Pages.value(year);
    // With no pages known only the book count shows, e.g. "12". With pages known it reads "12 (3
    // 400 стр.)", with digits grouped by the current locale.
    return pages > 0 ? QStringLiteral("%1 (%2 стр.)").arg(books, Count(pages)) : books;
}

QString Days(const std::optional<double>& days) {
    if (!days)
        return NoValue;
    // A whole median shows without decimals: 4.0 gives "4", while 4.5 keeps one decimal in the
    // locale's form.
    const bool whole = std::floor(*days) == *days;
    return QLocale().toString(*days, 'f', whole ? 0 : 1);
}

// «Title», author.
QString ReadingText(const TOpenEntry& entry) {
    QString text = QStringLiteral("«%1»").arg(entry.Title);
    if (!entry.Author.isEmpty())
        text += QStringLiteral(", ") + entry.Author;
    return text;
}

QString YearCaption(int year) {
    return QStringLiteral("Прочитано в %1 году").arg(year);
}

} // namespace

TReadingSummary::TReadingSummary(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReadingSummary"));
    setFont(AppFont::Font(TextPx));
    FGrid = new QGridLayout(this);
    FGrid->setContentsMargins(0, 0, 0, 0);
    setFixedWidth(WidthPx);
    FGrid->setHorizontalSpacing(SpacingPx);
    FGrid->setVerticalSpacing(3);
    // The year captions start empty and are filled by ShowFigures or Clear, so their labels are
    // handed back here.
    ThisYearCnt = AddRow(QString(), "ThisYearCnt", &ThisYearLb);
    LastYearCnt = AddRow(QString(), "LastYearCnt", &LastYearLb);
    ReadingCnt = AddRow(QStringLiteral("Читаю сейчас"), "ReadingCnt");
    // The number of lines is fixed; ShowReading hides those beyond the length of the figures'
    // list.
    for (int i = 0; i < ReadingStats::ReadingShown; ++i)
        AddReadingLine();
    UndatedCnt = AddRow(QStringLiteral("Записи без даты"), "UndatedCnt");
    PaceCnt = AddRow(QStringLiteral("Дней на книгу (медиана)"), "PaceCnt");
    PaceCnt->setToolTip(QStringLiteral("Половина книг с датами начала и окончания прочитана быстрее, половина — "
                                       "медленнее"));
    // Leaves a gap at least 8 pixels high before the authors' heading.
    FGrid->setRowMinimumHeight(FGrid->rowCount(), 8);
    AuthorsLb = new QLabel(QStringLiteral("Самые читаемые авторы"), this);
    AuthorsLb->setObjectName(QStringLiteral("AuthorsLb"));
    AuthorsLb->setFont(AppFont::Font(TextPx, true));
    FGrid->addWidget(AuthorsLb, FGrid->rowCount() + 1, 0, 1, 2);
    for (int i = 0; i < ReadingStats::TopAuthorCount; ++i) {
        QLabel* name = nullptr;
        // AddRow hands back the caption label, which becomes the author's name; plain text makes a
        // name with markup characters show exactly as written.
        AuthorCnts << AddRow(QString(), "AuthorCnt", &name);
        name->setObjectName(QStringLiteral("AuthorName"));
        name->setTextFormat(Qt::PlainText);
        AuthorNames << name;
    }
    FGrid->setColumnStretch(0, 1);
    // The stretching row below all the others keeps the rows packed at the top.
    FGrid->setRowStretch(FGrid->rowCount(), 1);
    // With no figures, Clear sets the year captions and hides every reading line and author row.
    Clear();
}

QLabel* TReadingSummary::AddRow(const QString& caption, const char* name, QLabel** captionLabel) {
    // Each call appends a row at the bottom, so rows appear in the order of the calls.
    const int row = FGrid->rowCount();
    auto* label = new QLabel(caption, this);
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, ValueColor);
    value->setPalette(palette);
    FGrid->addWidget(label, row, 0);
    FGrid->addWidget(value, row, 1);
    // Listed so that ValueWidth can find the widest value and leave the rest of the width to the
    // elided text.
    FValueLabels << value;
    if (captionLabel)
        *captionLabel = label;
    return value;
}

void TReadingSummary::AddReadingLine() {
    const int row = FGrid->rowCount();
    auto* line = new QLabel(this);
    line->setObjectName(QStringLiteral("ReadingLine"));
    line->setTextFormat(Qt::PlainText);
    line->setIndent(IndentPx);
    auto* start = new QLabel(this);
    start->setObjectName(QStringLiteral("ReadingStart"));
    start->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    start->setToolTip(QStringLiteral("Начато"));
    for (QLabel* label : {line, start}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, DetailColor);
        label->setPalette(palette);
    }
    FGrid->addWidget(line, row, 0);
    FGrid->addWidget(start, row, 1);
    ReadingLines << line;
    ReadingStarts << start;
    // Start dates count as values too, so a wide date narrows the room left for titles.
    FValueLabels << start;
}

void TReadingSummary::ShowFigures(const TReadingFigures& figures, int thisYear) {
    ThisYearLb->setText(YearCaption(thisYear));
    ThisYearCnt->setText(YearCount(figures, thisYear));
    LastYearLb->setText(YearCaption(thisYear - 1));
    LastYearCnt->setText(YearCount(figures, thisYear - 1));
    ReadingCnt->setText(Count(figures.InProgress));
    UndatedCnt->setText(Count(figures.Undated));
    PaceCnt->setText(Days(figures.MedianDays()));
    ShowReading(figures);
    ShowAuthors(figures);
}

void TReadingSummary::Clear() {
    // Clear has no year passed to it, so the captions use the current date's year.
    ThisYearLb->setText(YearCaption(QDate::currentDate().year()));
    LastYearLb->setText(YearCaption(QDate::currentDate().year() - 1));
    for (QLabel* value : {ThisYearCnt, LastYearCnt, ReadingCnt, UndatedCnt, PaceCnt})
        value->clear();
    ShowReading(TReadingFigures());
    ShowAuthors(TReadingFigures());
}

// The starts and counts first: the widest of them leaves the room for the titles and names.
void TReadingSummary::ShowReading(const TReadingFigures& figures) {
    for (int i = 0; i < ReadingLines.size(); ++i) {
        const bool used = i < figures.Reading.size();
        ReadingStarts[i]->setText(used ? TTomeDate::JulianToText(figures.Reading[i].StartDate) : QString());
        ReadingStarts[i]->setVisible(used);
        ReadingLines[i]->setVisible(used);
    }
    for (int i = 0; i < ReadingLines.size(); ++i) {
        const bool used = i < figures.Reading.size();
        SetElided(ReadingLines[i], used ? ReadingText(figures.Reading[i]) : QString(), IndentPx);
    }
}

void TReadingSummary::ShowAuthors(const TReadingFigures& figures) {
    // The heading hides when the figures have no authors.
    AuthorsLb->setVisible(!figures.TopAuthors.isEmpty());
    for (int i = 0; i < AuthorNames.size(); ++i) {
        const bool used = i < figures.TopAuthors.size();
        AuthorCnts[i]->setText(used ? Count(figures.TopAuthors[i].Entries) : QString());
        AuthorCnts[i]->setVisible(used);
        AuthorNames[i]->setVisible(used);
    }
    for (int i = 0; i < AuthorNames.size(); ++i) {
        const bool used = i < figures.TopAuthors.size();
        SetElided(AuthorNames[i], used ? figures.TopAuthors[i].Name : QString(), 0);
    }
}

int TReadingSummary::ValueWidth() const {
    int widest = 0;
    for (QLabel* value : FValueLabels) {
        if (!value->isHidden())
            widest = std::max(widest, value->sizeHint().width());
    }
    return widest;
}

void TReadingSummary::SetElided(QLabel* label, const QString& text, int indent) {
    // For example, with the widest value 60 px wide, a reading line gets 310 − 10 − 60 − 12 = 228
    // px.
    const int room = WidthPx - SpacingPx - ValueWidth() - indent;
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    // The tool tip holds the whole text only when it was cut; uncut or empty text gets no tool
    // tip.
    label->setToolTip(shown == text ? QString() : text);
}
