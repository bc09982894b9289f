#pragma once

#include "shell/DataFolder.h"

#include <QList>
#include <QString>

class QWidget;
class TDBGrid;
class TIniFile;

// The remembered column layout of a list window: order, width and visibility of its grid's columns, kept in
// config.ini in a section named after the window, three keys per column named after the column's title
// ("Книга_index", "Книга_width", "Книга_visible"). Applying also sets the grid colours from the settings.
class TTomeStorage {
public:
    // The window must already hold its grid with its columns and column menus: the layout is applied at once.
    // Throws ETomeError when the window has no TDBGrid.
    explicit TTomeStorage(QWidget* form, QString iniPath = DataFolder::ConfigPath());

    // Order, widths, visibility as far as Settings().Remember allows, then the colours. Without RememberWidth
    // the grid sizes its columns itself and the stored widths become -1. A file that cannot be read leaves the
    // designed layout; the first such failure is logged.
    void ApplyLayout();
    // Writes all three keys of every column in design order, whatever the remember settings.
    void SaveLayout() const;
    // SaveLayout for a window being left. A failure is raised the first time only, so the log gets one line
    // and not one per activation; without a data folder nothing is saved and nothing is raised.
    void SaveLayoutOnLeave();

    const QString& FormName() const { return FFormName; }
    TDBGrid* Grid() const { return FGrid; }

private:
    void ApplyStoredLayout();
    void RestoreOrder();
    void RestoreWidths();
    void ResetWidths();
    void RestoreVisibility();
    void ApplyColors();
    bool HasDataFolder() const;

    QList<int> StoredOrder(const TIniFile& ini) const;
    QString Key(int column, const QString& suffix) const;

    QWidget* FForm;
    QString FFormName;
    TDBGrid* FGrid;
    // Design indexes of the grid's columns; a column keeps its index when the user moves it.
    QList<int> FColumns;
    QString FIniPath;
    bool FLeaveFailureReported = false;
    bool FReadFailureReported = false;
};
