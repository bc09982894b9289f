#include "extras/SQLfm.h"

#include "output/DBGrid.h"
#include "output/PlainTextEdit.h"
#include "shell/AppFont.h"
#include "shell/BackupGuard.h"
#include "shell/ErrorHandler.h"
#include "storage/DM.h"
#include "storage/Savepoint.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString InitialText = QStringLiteral("pragma foreign_keys = ON;\npragma foreign_keys;");

// One column per result field, titled with the field's name and as wide as that title needs; the grid
// then shares out its width in those proportions.
QList<TGridColumn> FieldColumns(const TDataSet& dataSet, const QFontMetrics& metrics) {
    QList<TGridColumn> columns;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TGridColumn column;
        column.FieldName = dataSet.FieldName(i);
        column.Title = column.FieldName;
        column.Width = qMax(64, metrics.horizontalAdvance(column.Title) + 16);
        columns << column;
    }
    return columns;
}

} // namespace

TSQLfm::TSQLfm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("SQLfm"));
    setWindowTitle(QStringLiteral("Секретная форма"));
    setFont(AppFont::Font(13));
    resize(650, 360);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Query = new TDataSet(TDM::Instance().DB, QStringLiteral("SQLfm"), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildPanel());
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(Query);
    column->addWidget(DBGrid1, 1);
    // The console is for typing statements.
    SQLmm->setFocus();
    ErrorHandler::Connect(CommitBtn, &QPushButton::clicked, this, [this] { CommitBtnClick(); });
    ErrorHandler::Connect(DisplayBtn, &QPushButton::clicked, this, [this] { DisplayBtnClick(); });
    auto* closeKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

QWidget* TSQLfm::BuildPanel() {
    QueryPl = new QWidget(this);
    QueryPl->setObjectName(QStringLiteral("Panel1"));
    QueryPl->setFixedHeight(112);
    auto* grid = new QGridLayout(QueryPl);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setVerticalSpacing(3);
    QueryLbl = new QLabel(QStringLiteral("Введите запрос:"), QueryPl);
    QueryLbl->setObjectName(QStringLiteral("Label1"));
    SQLmm = new TPlainTextEdit(InitialText, QueryPl);
    SQLmm->setObjectName(QStringLiteral("SQLmm"));
    SQLmm->setLineWrapMode(QPlainTextEdit::NoWrap);
    CommitBtn = new QPushButton(QStringLiteral("CommitBtn"), QueryPl);
    CommitBtn->setObjectName(QStringLiteral("CommitBtn"));
    DisplayBtn = new QPushButton(QStringLiteral("DisplayBtn"), QueryPl);
    DisplayBtn->setObjectName(QStringLiteral("DisplayBtn"));
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(CommitBtn);
    buttons->addWidget(DisplayBtn);
    buttons->addStretch(1);
    grid->addWidget(QueryLbl, 0, 0, 1, 2);
    grid->addWidget(SQLmm, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->setColumnStretch(0, 1);
    return QueryPl;
}

void TSQLfm::CommitBtnClick() {
    TConnection& db = TDM::Instance().DB;
    if (db.ScriptWrites(SQLmm->toPlainText()) && !BackupGuard::Before(BackupGuard::BeforeSQL()))
        return;
    {
        // All statements of the text or none: a failing one must not leave the earlier ones for a later commit.
        TSavepoint savepoint(db);
        db.ExecuteScript(SQLmm->toPlainText());
        savepoint.Release();
    }
    db.CommitRetaining();
}

void TSQLfm::DisplayBtnClick() {
    // A shown text may write too (an INSERT … RETURNING).
    if (TDM::Instance().DB.ScriptWrites(SQLmm->toPlainText()) && !BackupGuard::Before(BackupGuard::BeforeSQL()))
        return;
    Query->Close();
    // A failed open must not leave the last result's titles over an empty grid.
    DBGrid1->SetColumns({});
    Query->SetSQL(SQLmm->toPlainText());
    Query->Open();
    // A shown text that writes (an INSERT … RETURNING) is stored now, not by some later save.
    if (TDM::Instance().DB.InTransaction())
        TDM::Instance().DB.CommitRetaining();
    DBGrid1->SetColumns(FieldColumns(*Query, DBGrid1->fontMetrics()));
}
