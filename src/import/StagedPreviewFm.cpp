#include "import/StagedPreviewFm.h"

#include "output/DBGrid.h"
#include "output/GridHelpers.h"
#include "shell/AppFont.h"
#include "shell/ErrorHandler.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TStagedPreviewFm::TStagedPreviewFm(const QString& name, QSize size, const QString& sql,
                                   const QList<TGridColumn>& columns, const QString& keyField, QWidget* parent)
    : QDialog(parent), FKeyField(keyField) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("Предпросмотр"));
    setFont(AppFont::Font(13));
    resize(size);
    ListQr = new TDataSet(TDM::Instance().DB, objectName(), this);
    ListQr->setObjectName(QStringLiteral("ListQr"));
    ListQr->SetSQL(sql);
    FColumn = new QVBoxLayout(this);
    FColumn->setContentsMargins(0, 0, 0, 0);
    FColumn->setSpacing(0);
    ListGd = new TDBGrid(this);
    ListGd->setObjectName(QStringLiteral("ListGd"));
    ListGd->SetColumns(columns);
    ListGd->SetDataSet(ListQr);
    FColumn->addWidget(ListGd, 1);
    FColumn->addWidget(BuildBottomPanel());
    ErrorHandler::Connect(DelBtn, &QToolButton::clicked, this, &TStagedPreviewFm::DelBtnClick);
    ErrorHandler::Connect(ListGd, &TDBGrid::DeletePressed, this, &TStagedPreviewFm::DelBtnClick);
    // Enter applies, as the button's hint says, wherever the focus is.
    connect(ListGd, &TDBGrid::EnterPressed, this, &QDialog::accept);
    connect(ApplyBtn, &QPushButton::clicked, this, &QDialog::accept);
    ListGd->setFocus();
}

TStagedPreviewFm::~TStagedPreviewFm() = default;

void TStagedPreviewFm::AddTop(QWidget* panel) {
    FColumn->insertWidget(0, panel);
}

QWidget* TStagedPreviewFm::BuildBottomPanel() {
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

bool TStagedPreviewFm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !ListQr->Active())
        ErrorHandler::Guard([this] {
            ListQr->Open();
            ShowCounts();
        });
    return QDialog::event(event);
}

void TStagedPreviewFm::DelBtnClick() {
    if (!ListQr->Active() || ListQr->IsEmpty())
        return;
    if (ListGd->SelectedCount() == 0)
        ListGd->SelectRow(ListQr->RecNo() - 1);
    ListQr->ReadAll();
    const int key = ListQr->FieldIndex(FKeyField);
    QList<int> keys;
    for (int row : ListGd->SelectedRows())
        keys << int(ListQr->LargeInt(row, key));
    DropRows(keys);
    ListQr->Refresh();
    ShowCounts();
}
