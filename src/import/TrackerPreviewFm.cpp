/*
 * Lists the rows an export staged, ordered by their line in the file. A label above the grid
 * counts the rows and the books, readings and plans that are new. Counts and deletions both go
 * through the TTrackerStaging the dialog was built with. The dialog holds the staging by
 * reference, so the staging must outlive the dialog.
 */
#include "import/TrackerPreviewFm.h"

#include "storage/TrackerStaging.h"

#include <QLabel>

namespace {

QList<TGridColumn> Columns() {
    return {TGridColumn::Make(QStringLiteral("Line"), QStringLiteral("Строка"), 55, Qt::AlignRight),
            TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Книга"), 180),
            TGridColumn::Make(QStringLiteral("LName"), QStringLiteral("Фамилия"), 90),
            TGridColumn::Make(QStringLiteral("FName"), QStringLiteral("Имя"), 70),
            TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 60, Qt::AlignHCenter),
            TGridColumn::Make(QStringLiteral("Status"), QStringLiteral("Что добавится"), 150),
            TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 120)};
}

} // namespace

// Line is the key column, so the base dialog passes file line numbers to DropRows.
TTrackerPreviewFm::TTrackerPreviewFm(TTrackerStaging& staging, QWidget* parent)
    : TStagedPreviewFm(QStringLiteral("TrackerPreviewFm"), QSize(720, 420),
                       QStringLiteral("SELECT Line, Title, LName, FName, Rating, Comment, Status FROM ") +
                           TTrackerStaging::RowsTable() + QStringLiteral(" ORDER BY Line"),
                       Columns(), QStringLiteral("Line"), parent),
      FStaging(staging) {
    CountsLbl = new QLabel(this);
    CountsLbl->setObjectName(QStringLiteral("CountsLbl"));
    CountsLbl->setContentsMargins(8, 6, 8, 6);
    CountsLbl->setWordWrap(true);
    AddTop(CountsLbl);
}

TTrackerPreviewFm::~TTrackerPreviewFm() = default;

void TTrackerPreviewFm::DropRows(const QList<int>& keys) {
    // Drops the staged rows with these line numbers. Afterwards the base dialog refreshes the grid
    // and calls ShowCounts, so the label reflects what is left.
    FStaging.DropLines(keys);
}

// The figures come from the staging itself, not from the grid's rows.
void TTrackerPreviewFm::ShowCounts() {
    const TTrackerStaging::TCounts counts = FStaging.Counts();
    CountsLbl->setText(QStringLiteral("Строк: %1. Будут добавлены книги: %2, записи прочитанного: %3, планы: %4 "
                                      "(остальное уже есть в базе).")
                           .arg(counts.Rows)
                           .arg(counts.Books)
                           .arg(counts.Readings)
                           .arg(counts.Plans));
}
