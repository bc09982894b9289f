#include "output/TomeStorage.h"

#include "output/DBGrid.h"
#include "output/GridHelpers.h"
#include "shell/ErrorHandler.h"
#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "storage/TomeError.h"

#include <QAction>
#include <QFileInfo>
#include <QWidget>
#include <typeinfo>

namespace {

const QString IndexSuffix = QStringLiteral("_index");
const QString WidthSuffix = QStringLiteral("_width");
const QString VisibleSuffix = QStringLiteral("_visible");
constexpr int NoWidth = -1;

// The first grid of exactly the shared grid class: a look-up grid derived from it is never the window's list.
TDBGrid* FindListGrid(QWidget* form) {
    const QList<TDBGrid*> grids = form->findChildren<TDBGrid*>();
    for (TDBGrid* grid : grids) {
        if (typeid(*grid) == typeid(TDBGrid))
            return grid;
    }
    throw ETomeError(QStringLiteral("В окне «%1» нет таблицы для запоминания столбцов").arg(form->objectName()));
}

} // namespace

TTomeStorage::TTomeStorage(QWidget* form, QString iniPath)
    : FForm(form), FFormName(form->objectName()), FGrid(FindListGrid(form)), FIniPath(std::move(iniPath)) {
    for (int i = 0; i < FGrid->ColumnCount(); ++i)
        FColumns << i;
    ApplyLayout();
}

QString TTomeStorage::Key(int column, const QString& suffix) const {
    return FGrid->Column(column).Title + suffix;
}

void TTomeStorage::ApplyLayout() {
    // Activation asked for no reading: a config.ini that cannot be read (start-up has said so already) leaves the
    // designed layout and goes to the log once, rather than into a message box at every activation, and the window
    // still shows its rows.
    try {
        ApplyStoredLayout();
    } catch (const EFileError& e) {
        if (!FReadFailureReported) {
            FReadFailureReported = true;
            ErrorHandler::Log(e);
        }
    }
    ApplyColors();
}

void TTomeStorage::ApplyStoredLayout() {
    const int remember = Settings().Remember;
    if (remember & TSettings::RememberPos)
        RestoreOrder();
    if (remember & TSettings::RememberWidth) {
        FGrid->SetAutoSizeColumns(false);
        RestoreWidths();
    } else {
        ResetWidths();
    }
    if (remember & TSettings::RememberVisibility)
        RestoreVisibility();
}

// Slot table: the design index of the column at each position, leftmost first. Empty unless the stored
// positions are 0..n-1 each exactly once; a hand-edited file or renamed titles then leave the design order.
QList<int> TTomeStorage::StoredOrder(const TIniFile& ini) const {
    QList<int> table(FColumns.size(), -1);
    for (int i = 0; i < FColumns.size(); ++i) {
        const int position = ini.ReadInteger(FFormName, Key(FColumns[i], IndexSuffix), i);
        if (position < 0 || position >= table.size() || table[position] != -1)
            return {};
        table[position] = FColumns[i];
    }
    return table;
}

void TTomeStorage::RestoreOrder() {
    const TIniFile ini(FIniPath);
    QList<int> table = StoredOrder(ini);
    if (table.isEmpty())
        table = FColumns;
    // Moving each column to the front, last slot first, leaves slot 0 leftmost.
    for (qsizetype slot = table.size() - 1; slot >= 0; --slot)
        FGrid->MoveColumnTo(table[slot], 0);
}

void TTomeStorage::RestoreWidths() {
    const TIniFile ini(FIniPath);
    for (int column : FColumns) {
        const int width = ini.ReadInteger(FFormName, Key(column, WidthSuffix), NoWidth);
        // Only -1 means "not remembered"; other non-positive values could only come from a hand edit and
        // would make the column vanish while its menu item stays checked.
        if (width > 0)
            FGrid->SetColumnWidthOf(column, width);
    }
}

void TTomeStorage::ResetWidths() {
    FGrid->SetAutoSizeColumns(true);
    if (!HasDataFolder())
        return;
    TIniFile ini(FIniPath);
    bool changed = false;
    for (int column : FColumns) {
        const QString key = Key(column, WidthSuffix);
        if (ini.ValueExists(FFormName, key) && ini.ReadInteger(FFormName, key, 0) == NoWidth)
            continue;
        ini.WriteInteger(FFormName, key, NoWidth);
        changed = true;
    }
    if (!changed)
        return;
    // Activation asked for no save: a failure is logged rather than shown at every activation.
    try {
        ini.Save();
    } catch (const EFileError& e) {
        ErrorHandler::Log(e);
    }
}

bool TTomeStorage::HasDataFolder() const {
    return QFileInfo(QFileInfo(FIniPath).path()).isDir();
}

void TTomeStorage::RestoreVisibility() {
    const TIniFile ini(FIniPath);
    for (int column : FColumns) {
        // A column the file does not know yet (one added since) keeps its designed visibility.
        const bool visible = ini.ReadBool(FFormName, Key(column, VisibleSuffix), FGrid->IsColumnVisible(column));
        FGrid->SetColumnVisible(column, visible);
        if (QAction* item = GridHelpers::FindColumnMenuItem(FGrid->RowMenu(), FGrid->Column(column).Title))
            item->setChecked(visible);
    }
}

void TTomeStorage::ApplyColors() {
    const TSettings& settings = Settings();
    FGrid->SetGridColors(settings.MainColor, settings.AltColor, settings.MainFontColor);
}

void TTomeStorage::SaveLayout() const {
    TIniFile ini(FIniPath);
    for (int column : FColumns) {
        ini.WriteBool(FFormName, Key(column, VisibleSuffix), FGrid->IsColumnVisible(column));
        ini.WriteInteger(FFormName, Key(column, IndexSuffix), FGrid->ColumnPosition(column));
        ini.WriteInteger(FFormName, Key(column, WidthSuffix), FGrid->ColumnWidthOf(column));
    }
    ini.Save();
}

void TTomeStorage::SaveLayoutOnLeave() {
    // Started without a data folder the program keeps no settings; there is nothing to save into.
    if (!HasDataFolder())
        return;
    try {
        SaveLayout();
    } catch (...) {
        if (FLeaveFailureReported)
            return;
        FLeaveFailureReported = true;
        throw;
    }
}
