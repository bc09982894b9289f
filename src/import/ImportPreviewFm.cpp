/*
 * Lists the rows a spreadsheet import staged in Lists_move, with a label above the grid that
 * counts new books against books the library already has. The base dialog opens the query and
 * calls ShowCounts when the window becomes active and again after each delete. DropRows gets the
 * ROWIDs of the selected rows and deletes those rows from the staging table.
 */
#include "import/ImportPreviewFm.h"

#include "storage/DBOperations.h"
#include "storage/DataSet.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// ROWID is selected so that each staged row has a key. It is the key field passed to the base
// dialog, which reads it from the selected rows and passes the values to DropRows.
const char* const ListQrSQL = "SELECT\n"
                              "      ROWID,\n"
                              "      Title,\n"
                              "      LName,\n"
                              "      FName,\n"
                              "      PName,\n"
                              "      Rating,\n"
                              "      Comment\n"
                              "FROM Lists_move";

QList<TGridColumn> Columns() {
    return {TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Книга"), 160),
            TGridColumn::Make(QStringLiteral("LName"), QStringLiteral("Фамилия"), 75),
            TGridColumn::Make(QStringLiteral("FName"), QStringLiteral("Имя"), 42),
            TGridColumn::Make(QStringLiteral("PName"), QStringLiteral("Отчество"), 73),
            TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, Qt::AlignHCenter),
            TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109)};
}

} // namespace

TImportPreviewFm::TImportPreviewFm(QWidget* parent)
    : TStagedPreviewFm(QStringLiteral("ImportPreviewFm"), QSize(558, 376), QString::fromUtf8(ListQrSQL), Columns(),
                       QStringLiteral("ROWID"), parent) {
    AddTop(BuildTopPanel());
}

TImportPreviewFm::~TImportPreviewFm() = default;

QWidget* TImportPreviewFm::BuildTopPanel() {
    auto* panel = new QWidget(this);
    panel->setFixedHeight(34);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 0, 8, 0);
    CountsLb = new QLabel(panel);
    CountsLb->setObjectName(QStringLiteral("CountsLb"));
    row->addWidget(CountsLb);
    return panel;
}

// Deletes one staged row per key. A deleted row drops out of the refreshed grid and out of the
// import that follows.
void TImportPreviewFm::DropRows(const QList<int>& keys) {
    for (int id : keys)
        DBOperations::DeleteRow(QStringLiteral("Lists_move"), id, false);
}

// Only books the library lacks are added; the others are counted apart so the user is not told they will be.
void TImportPreviewFm::ShowCounts() {
    ListQr->ReadAll();
    const int added = DBOperations::CountNewStagedBooks();
    // The present count is the staged total minus the new books. For example, 10 staged rows with
    // 7 new books gives 3 books already in the library.
    const int present = ListQr->RecordCount() - added;
    CountsLb->setText(
        QStringLiteral("Будут добавлены в базу новые книги: %1; уже есть в библиотеке: %2").arg(added).arg(present));
}
