#include "import/TrackerPreviewFm.h"

#include "output/DBGrid.h"
#include "output/GridColumn.h"
#include "output/GridHelpers.h"
#include "shell/AppFont.h"
#include "shell/ErrorHandler.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/TrackerStaging.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TTrackerPreviewFm::TTrackerPreviewFm(TTrackerStaging& staging, QWidget* parent) : QDialog(parent), FStaging(staging) {
    setObjectName(QStringLiteral("TrackerPreviewFm"));
    setWindowTitle(QStringLiteral("Предпросмотр"));
    setFont(AppFont::Font(13));
    resize(720, 420);
    ListQr = new TDataSet(TDM::Instance().DB, objectName(), this);
    ListQr->setObjectName(QStringLiteral("ListQr"));
    ListQr->SetSQL(QStringLiteral("SELECT Line, Title, LName, FName, Rating, Comment, Status FROM ") +
                   TTrackerStaging::RowsTable() + QStringLiteral(" ORDER BY Line"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CountsLbl = new QLabel(this);
    CountsLbl->setObjectName(QStringLiteral("CountsLbl"));
    CountsLbl->setContentsMargins(8, 6, 8, 6);
    CountsLbl->setWordWrap(true);
    column->addWidget(CountsLbl);
    BuildGrid();
    column->addWidget(ListGd, 1);
    column->addWidget(BuildBottomPanel());
    ErrorHandler::Connect(DelBtn, &QToolButton::clicked, this, &TTrackerPreviewFm::DelBtnClick);
    ErrorHandler::Connect(ListGd, &TDBGrid::DeletePressed, this, &TTrackerPreviewFm::DelBtnClick);
    connect(ListGd, &TDBGrid::EnterPressed, this, &QDialog::accept);
    connect(ApplyBtn, &QPushButton::clicked, this, &QDialog::accept);
    ListGd->setFocus();
}

TTrackerPreviewFm::~TTrackerPreviewFm() = default;

void TTrackerPreviewFm::BuildGrid() {
    ListGd = new TDBGrid(this);
    ListGd->setObjectName(QStringLiteral("ListGd"));
    ListGd->SetColumns({TGridColumn::Make(QStringLiteral("Line"), QStringLiteral("Строка"), 55, Qt::AlignRight),
                        TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Книга"), 180),
                        TGridColumn::Make(QStringLiteral("LName"), QStringLiteral("Фамилия"), 90),
                        TGridColumn::Make(QStringLiteral("FName"), QStringLiteral("Имя"), 70),
                        TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 60, Qt::AlignHCenter),
                        TGridColumn::Make(QStringLiteral("Status"), QStringLiteral("Что добавится"), 150),
                        TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 120)});
    ListGd->SetDataSet(ListQr);
}

QWidget* TTrackerPreviewFm::BuildBottomPanel() {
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

bool TTrackerPreviewFm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !ListQr->Active())
        ErrorHandler::Guard([this] {
            ListQr->Open();
            ShowCounts();
        });
    return QDialog::event(event);
}

void TTrackerPreviewFm::DelBtnClick() {
    if (!ListQr->Active() || ListQr->IsEmpty())
        return;
    if (ListGd->SelectedCount() == 0)
        ListGd->SelectRow(ListQr->RecNo() - 1);
    ListQr->ReadAll();
    const int line = ListQr->FieldIndex(QStringLiteral("Line"));
    QList<int> lines;
    for (int row : ListGd->SelectedRows())
        lines << int(ListQr->LargeInt(row, line));
    FStaging.DropLines(lines);
    ListQr->Refresh();
    ShowCounts();
}

void TTrackerPreviewFm::ShowCounts() {
    const TTrackerStaging::TCounts counts = FStaging.Counts();
    CountsLbl->setText(QStringLiteral("Строк: %1. Будут добавлены книги: %2, записи прочитанного: %3, планы: %4 "
                                      "(остальное уже есть в базе).")
                           .arg(counts.Rows)
                           .arg(counts.Books)
                           .arg(counts.Readings)
                           .arg(counts.Plans));
}
