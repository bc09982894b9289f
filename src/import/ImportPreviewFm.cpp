#include "import/ImportPreviewFm.h"

#include "output/DBGrid.h"
#include "output/GridColumn.h"
#include "output/GridHelpers.h"
#include "shell/AppFont.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const ListQrSQL = "SELECT\n"
                              "      ROWID,\n"
                              "      Title,\n"
                              "      LName,\n"
                              "      FName,\n"
                              "      PName,\n"
                              "      Rating,\n"
                              "      Comment\n"
                              "FROM Lists_move";
} // namespace

TImportPreviewFm::TImportPreviewFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ImportPreviewFm"));
    setWindowTitle(QStringLiteral("Предпросмотр"));
    setFont(AppFont::Font(13));
    resize(558, 376);
    ListQr = new TDataSet(TDM::Instance().DB, objectName(), this);
    ListQr->setObjectName(QStringLiteral("ListQr"));
    ListQr->SetSQL(QString::fromUtf8(ListQrSQL));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildTopPanel());
    BuildGrid();
    column->addWidget(ListGd, 1);
    column->addWidget(BuildBottomPanel());
    ErrorHandler::Connect(DelBtn, &QToolButton::clicked, this, &TImportPreviewFm::DelBtnClick);
    ErrorHandler::Connect(ListGd, &TDBGrid::DeletePressed, this, &TImportPreviewFm::DelBtnClick);
    // Enter applies, as the button's hint says, wherever the focus is.
    connect(ListGd, &TDBGrid::EnterPressed, this, &QDialog::accept);
    connect(ApplyBtn, &QPushButton::clicked, this, &QDialog::accept);
    ListGd->setFocus();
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

void TImportPreviewFm::BuildGrid() {
    ListGd = new TDBGrid(this);
    ListGd->setObjectName(QStringLiteral("ListGd"));
    ListGd->SetColumns({TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Книга"), 160),
                        TGridColumn::Make(QStringLiteral("LName"), QStringLiteral("Фамилия"), 75),
                        TGridColumn::Make(QStringLiteral("FName"), QStringLiteral("Имя"), 42),
                        TGridColumn::Make(QStringLiteral("PName"), QStringLiteral("Отчество"), 73),
                        TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, Qt::AlignHCenter),
                        TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109)});
    ListGd->SetDataSet(ListQr);
}

QWidget* TImportPreviewFm::BuildBottomPanel() {
    auto* panel = new QWidget(this);
    panel->setFixedHeight(40);
    DelBtn =
        GridHelpers::FlatButton(panel, "DelBtn", QStringLiteral("delete"), QStringLiteral("Удалить записи [Del]"), 34);
    ApplyBtn = new QPushButton(QStringLiteral("Применить"), panel);
    ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));
    ApplyBtn->setToolTip(QStringLiteral("[Enter]"));
    ApplyBtn->setDefault(true);
    QHBoxLayout* row = GridHelpers::ButtonRow(panel, {DelBtn}, ApplyBtn);
    row->setContentsMargins(4, 3, 8, 3);
    return panel;
}

bool TImportPreviewFm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !ListQr->Active())
        ErrorHandler::Guard([this] {
            ListQr->Open();
            ShowCounts();
        });
    return QDialog::event(event);
}

void TImportPreviewFm::DelBtnClick() {
    if (!ListQr->Active() || ListQr->IsEmpty())
        return;
    if (ListGd->SelectedCount() == 0)
        ListGd->SelectRow(ListQr->RecNo() - 1);
    ListQr->ReadAll();
    const int id = ListQr->FieldIndex(QStringLiteral("ROWID"));
    for (int row : ListGd->SelectedRows())
        DBOperations::DeleteRow(QStringLiteral("Lists_move"), int(ListQr->LargeInt(row, id)), false);
    ListQr->Refresh();
    ShowCounts();
}

// Only books the library lacks are added; the others are counted apart so the user is not told they will be.
void TImportPreviewFm::ShowCounts() {
    ListQr->ReadAll();
    const int added = DBOperations::CountNewStagedBooks();
    const int present = ListQr->RecordCount() - added;
    CountsLb->setText(
        QStringLiteral("Будут добавлены в базу новые книги: %1; уже есть в библиотеке: %2").arg(added).arg(present));
}
