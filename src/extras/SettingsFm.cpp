/*
 * Builds the settings dialog: a two-item tree on the left switches between a page for date style,
 * remembered column properties and backup count, and a page of seven colour swatches. Two tables
 * of member pointers, ColorRows and RememberBoxes, tie each swatch and check box to its TSettings
 * field or bit, so building, loading and storing all walk the same lists. The controls are
 * refilled from Settings() in FormActivate, which runs on every showing and when the dialog
 * regains focus from another window of the program. Apply copies the controls into Settings(),
 * updates the date display style, saves and closes; closing without applying loses the edits,
 * since the next showing reloads.
 */
#include "extras/SettingsFm.h"

#include "extras/ColorSwatch.h"
#include "output/Icons.h"
#include "shell/AppFont.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "shell/Settings.h"
#include "storage/TomeDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

namespace {

// Binds a caption and object name to the dialog member that holds the swatch and to the TSettings
// colour it edits; the two member pointers let one loop create, load and store every swatch.
struct TColorRow {
    const char* Label;
    const char* Name;
    TColorSwatch* TSettingsFm::*Swatch;
    QColor TSettings::*Setting;
};

// In the order the page shows them.
const std::array<TColorRow, 7> ColorRows{{
    {"Выделение:", "SelPl", &TSettingsFm::SelPl, &TSettings::SelColor},
    {"Шрифт выделения:", "SelFontPl", &TSettingsFm::SelFontPl, &TSettings::SelFontColor},
    {"Подсветка:", "HlPl", &TSettingsFm::HlPl, &TSettings::HlColor},
    {"Шрифт подсветки:", "HlFontPl", &TSettingsFm::HlFontPl, &TSettings::HlFontColor},
    {"Основной:", "MainPl", &TSettingsFm::MainPl, &TSettings::MainColor},
    {"Дополнительный:", "AltPl", &TSettingsFm::AltPl, &TSettings::AltColor},
    {"Основной шрифт:", "MainFontPl", &TSettingsFm::MainFontPl, &TSettings::MainFontColor},
}};

// Links a check box member to its bit in TSettings::Remember; loading tests that bit and storing
// ORs it in, so two boxes sharing a bit would always show the same state.
struct TRememberBox {
    QCheckBox* TSettingsFm::*Box;
    int Bit;
};

const std::array<TRememberBox, 3> RememberBoxes{{
    {&TSettingsFm::RememberPosChk, TSettings::RememberPos},
    {&TSettingsFm::RememberWidthChk, TSettings::RememberWidth},
    {&TSettingsFm::RememberVisibilityChk, TSettings::RememberVisibility},
}};

// Fixed width of the page tree and the height of each of its rows, in pixels.
constexpr int TreeWidth = 121;
constexpr int TreeItemHeight = 18;

QCheckBox* MakeCheck(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// An auto-raised 34 x 34 tool button with a 24-pixel icon and a tooltip, for the bar under the
// pages.
QToolButton* MakeBarButton(const char* name, const QString& icon, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIcon(Icons::Get(icon));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(34, 34);
    button->setToolTip(hint);
    return button;
}

} // namespace

// Layout must come before the connections: ConnectControls dereferences the swatch and button
// members that BuildLayout sets. The controls hold no settings yet; showEvent fills them.
TSettingsFm::TSettingsFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SettingsFm"));
    setWindowTitle(QStringLiteral("Настройки"));
    setFont(AppFont::Font(13));
    setMinimumSize(270, 330);
    resize(456, 330);
    BuildLayout();
    ConnectControls();
}

// Tree and pages sit side by side, the pages taking the spare width, with the Apply and Close bar
// under both.
void TSettingsFm::BuildLayout() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout();
    BuildTree();
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    DatePl = BuildDatePage();
    ColorsPl = BuildColorsPage();
    Pages->addWidget(DatePl);
    Pages->addWidget(ColorsPl);
    row->addWidget(Tree);
    row->addWidget(Pages, 1);
    column->addLayout(row, 1);
    column->addWidget(BuildBottomBar());
}

void TSettingsFm::BuildTree() {
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setFixedWidth(TreeWidth);
    Tree->setHeaderHidden(true);
    Tree->setRootIsDecorated(false);
    Tree->setUniformRowHeights(true);
    for (const QString& caption : {QStringLiteral("Общие"), QStringLiteral("Цвета")}) {
        auto* item = new QTreeWidgetItem(Tree, {caption});
        item->setSizeHint(0, QSize(-1, TreeItemHeight));
    }
    // Set before ConnectControls, so TreeSelectionChanged does not run here; tree and pages still
    // agree because DatePl is the first page added and a stacked widget shows its first page.
    Tree->setCurrentItem(Tree->topLevelItem(0));
}

QScrollArea* TSettingsFm::BuildDatePage() {
    // Scrolls rather than cuts its texts off when the window is made as narrow as it allows.
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("DatePl"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* page = new QWidget(area);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(6, 0, 0, 0);

    auto* styleGroup = new QGroupBox(QStringLiteral("Стиль даты"), page);
    auto* styleColumn = new QVBoxLayout(styleGroup);
    DateStyleCmb = new QComboBox(styleGroup);
    DateStyleCmb->setObjectName(QStringLiteral("DateStyleCmb"));
    DateStyleCmb->addItems({QStringLiteral("Полная дата"), QStringLiteral("Месяц и год")});
    styleColumn->addWidget(DateStyleCmb);

    auto* rememberGroup = new QGroupBox(QStringLiteral("Запоминать"), page);
    auto* rememberColumn = new QVBoxLayout(rememberGroup);
    RememberPosChk = MakeCheck("RememberPosChk", QStringLiteral("Расположение столбцов"), rememberGroup);
    RememberWidthChk = MakeCheck("RememberWidthChk", QStringLiteral("Ширину столбцов"), rememberGroup);
    RememberVisibilityChk = MakeCheck("RememberVisibilityChk", QStringLiteral("Видимость столбцов"), rememberGroup);
    for (QCheckBox* box : {RememberPosChk, RememberWidthChk, RememberVisibilityChk})
        rememberColumn->addWidget(box);

    auto* backupsGroup = new QGroupBox(QStringLiteral("Резервные копии"), page);
    auto* backupsRow = new QHBoxLayout(backupsGroup);
    auto* backupsLbl = new QLabel(QStringLiteral("Хранить копий (0 — не делать):"), backupsGroup);
    BackupsKeepEd = new QSpinBox(backupsGroup);
    BackupsKeepEd->setObjectName(QStringLiteral("BackupsKeepEd"));
    // QSpinBox clamps any stored count outside 0 to BackupsKeepMax when FormActivate sets it.
    BackupsKeepEd->setRange(0, TSettings::BackupsKeepMax);
    BackupsKeepEd->setToolTip(QStringLiteral("Копии базы данных делаются раз в день и перед импортом, удалением "
                                             "автора, списка или нескольких записей и командами SQL"));
    backupsLbl->setBuddy(BackupsKeepEd);
    backupsRow->addWidget(backupsLbl);
    backupsRow->addWidget(BackupsKeepEd);
    backupsRow->addStretch(1);

    column->addWidget(styleGroup);
    column->addWidget(rememberGroup);
    column->addWidget(backupsGroup);
    column->addStretch(1);
    area->setWidget(page);
    return area;
}

QScrollArea* TSettingsFm::BuildColorsPage() {
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("ColorsPl"));
    area->setWidgetResizable(true);
    auto* inner = new QWidget(area);
    auto* grid = new QGridLayout(inner);
    grid->setHorizontalSpacing(10);
    // Row i of the grid holds the caption of ColorRows[i] in column 0 and its swatch in column 1;
    // the assignment through the member pointer stores the swatch where ConnectControls,
    // LoadColors and StoreControls look for it.
    for (int i = 0; i < int(ColorRows.size()); ++i) {
        const TColorRow& row = ColorRows[i];
        auto* swatch = new TColorSwatch(inner);
        swatch->setObjectName(QString::fromLatin1(row.Name));
        this->*row.Swatch = swatch;
        grid->addWidget(new QLabel(QString::fromUtf8(row.Label), inner), i, 0);
        grid->addWidget(swatch, i, 1);
    }
    ResetColorBtn = new QPushButton(QStringLiteral("Сбросить"), inner);
    ResetColorBtn->setObjectName(QStringLiteral("ResetColorBtn"));
    // The reset button takes the row after the last colour (row 7 with seven colours); column 2
    // and the row below it absorb the spare room, keeping the swatches packed at the top left.
    grid->addWidget(ResetColorBtn, int(ColorRows.size()), 0, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(int(ColorRows.size()) + 1, 1);
    area->setWidget(inner);
    return area;
}

QWidget* TSettingsFm::BuildBottomBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    ApplyBtn = MakeBarButton("ApplyBtn", QStringLiteral("apply"), QStringLiteral("Применить"), bar);
    CancelBtn = MakeBarButton("CancelBtn", QStringLiteral("cancel"), QStringLiteral("Закрыть"), bar);
    row->addStretch(1);
    row->addWidget(ApplyBtn);
    row->addWidget(CancelBtn);
    return bar;
}

void TSettingsFm::ConnectControls() {
    connect(Tree, &QTreeWidget::itemSelectionChanged, this, [this] { TreeSelectionChanged(); });
    for (const TColorRow& row : ColorRows) {
        TColorSwatch* swatch = this->*row.Swatch;
        // The swatch is captured by value so each click opens the colour dialog for its own
        // swatch.
        connect(swatch, &TColorSwatch::Clicked, this, [this, swatch] { ColorPlClick(swatch); });
    }
    connect(ResetColorBtn, &QPushButton::clicked, this, [this] { ResetColorBtnClick(); });
    ErrorHandler::Connect(ApplyBtn, &QToolButton::clicked, this, [this] { ApplyBtnClick(); });
    connect(CancelBtn, &QToolButton::clicked, this, &QWidget::close);
    // Escape closes through QDialog itself.
    auto* closeKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

// Walks the parent chain from window up; true when this dialog is that window or one of its
// ancestors, such as for the colour dialog opened from a swatch. A null window gives false.
bool TSettingsFm::IsOwnDialog(const QWidget* window) const {
    // The colour dialog and the error messages are parented to this window.
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

void TSettingsFm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Losing activation arms the reload only when another window of the program takes over.
    // QApplication::activeWindow() is null when focus went to another program, and one of this
    // dialog's own children does not count, so coming back from the colour dialog keeps unsaved
    // edits while coming back from the main window reloads changes made there.
    if (!isActiveWindow()) {
        // The window taking over is already the active one here; leaving for another program counts as nothing.
        const QWidget* next = QApplication::activeWindow();
        if (next && !IsOwnDialog(next))
            FActivationPending = true;
    } else if (FActivationPending) {
        ErrorHandler::Guard([this] { FormActivate(); });
    }
}

// Runs FormActivate on every showing, which also clears the flag that changeEvent would act on.
void TSettingsFm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Without a window manager the activation may never come; showing is an activation in any case.
    ErrorHandler::Guard([this] { FormActivate(); });
}

// Overwrites every control with the current Settings(), discarding any unapplied edits. A date
// style other than DateStyleMonth selects index 0.
void TSettingsFm::FormActivate() {
    FActivationPending = false;
    const TSettings& settings = Settings();
    DateStyleCmb->setCurrentIndex(settings.DateStyle == TSettings::DateStyleMonth ? 1 : 0);
    for (const TRememberBox& remember : RememberBoxes)
        (this->*remember.Box)->setChecked((settings.Remember & remember.Bit) != 0);
    BackupsKeepEd->setValue(settings.BackupsKeep);
    LoadColors(settings);
}

void TSettingsFm::LoadColors(const TSettings& settings) {
    for (const TColorRow& row : ColorRows)
        (this->*row.Swatch)->SetColor(settings.*row.Setting);
}

void TSettingsFm::TreeSelectionChanged() {
    QTreeWidgetItem* item = Tree->currentItem();
    // With no current item the index is -1 and the shown page stays as it is.
    const int index = item ? Tree->indexOfTopLevelItem(item) : -1;
    if (index == 0)
        Pages->setCurrentWidget(DatePl);
    else if (index == 1)
        Pages->setCurrentWidget(ColorsPl);
}

void TSettingsFm::ColorPlClick(TColorSwatch* swatch) {
    // The dialog opens on the swatch's present colour; when nothing is chosen the swatch keeps it.
    const auto chosen = TDialogService::Instance().Color(swatch->Color(), QStringLiteral("Цвет"));
    if (chosen)
        swatch->SetColor(*chosen);
}

void TSettingsFm::ResetColorBtnClick() {
    // The defaults of a first start.
    LoadColors(TSettings());
}

void TSettingsFm::StoreControls(TSettings& settings) const {
    const int style = DateStyleCmb->currentIndex();
    // Any other index, such as -1 for an empty combo box, leaves DateStyle as it was.
    if (style == 0)
        settings.DateStyle = TSettings::DateStyleFull;
    else if (style == 1)
        settings.DateStyle = TSettings::DateStyleMonth;
    // Rebuilt from zero, so bits of cleared boxes drop out along with any other bits Remember
    // held.
    settings.Remember = 0;
    for (const TRememberBox& remember : RememberBoxes) {
        if ((this->*remember.Box)->isChecked())
            settings.Remember |= remember.Bit;
    }
    for (const TColorRow& row : ColorRows)
        settings.*row.Setting = (this->*row.Swatch)->Color();
    settings.BackupsKeep = BackupsKeepEd->value();
}

void TSettingsFm::ApplyBtnClick() {
    // Writes straight into the live Settings() object, so the rest of the program sees the new
    // values before they are saved.
    StoreControls(Settings());
    // Dates follow the memory at once, even when the file below cannot be written.
    TTomeDate::SetDisplayStyle(Settings().DateStyle);
    SaveSettings();
    close();
}
