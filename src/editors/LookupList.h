#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class TDBGrid;
class TDataSet;

// The drop-down list of known records under an edit of the editors: every change of the edit re-runs the query
// with ":T" bound to "%" + text + "%", Down and Up move the list while the focus stays in the edit, and Enter
// or a click picks the current row. The edit, grid and query belong to the window; this only ties them.
class TLookupList : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxRows = 5;
    static constexpr int LookupRowHeight = 17;

    // Gives a grid the looks of a look-up list: one column, no titles, no indicator, no scroll bars.
    static void Style(TDBGrid* grid, const QString& field, bool columnLines);

    TLookupList(QLineEdit* edit, TDBGrid* grid, TDataSet* query, QObject* parent = nullptr);

    // The look-up of a changed text: shows the list for its rows or hides it when there are none.
    void Search();
    void Hide();
    bool HasRows() const;
    // Off in editors where only a click in the list picks.
    void SetEnterInListPicks(bool on) { FEnterInListPicks = on; }
    // Off in editors where a click into the edit must not bring the list back.
    void SetClickShows(bool on) { FClickShows = on; }

signals:
    // The user chose the query's current row (or pressed Enter with no rows at all).
    void Picked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindText();
    void ShowSized();
    void Move(bool down);
    void MarkCurrent();
    bool EditKey(int key);
    void EditFocusLost();

    QLineEdit* FEdit;
    TDBGrid* FGrid;
    TDataSet* FQuery;
    bool FEnterInListPicks = true;
    bool FClickShows = true;
};
