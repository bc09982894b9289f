#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TDataSet;
class TSQLGen;
class TTomeStorage;

// What every list window does with its grid over its life. Activation applies the stored column layout, refills
// what the window's controls offer and opens the query, or re-reads it when the database changed since (another
// window's commit closes it; it opens again here). Leaving and closing store the layout. A query that failed to
// open is not tried again until the database changes: the error box itself re-activates the window, and would
// report the same failure without end.
// The window owns this object as a member declared after its query builder, so it goes first.
class TListWindow : public QObject {
public:
    TListWindow(QWidget& window, TDataSet& query, TSQLGen& builder);
    ~TListWindow() override;

    // Runs at every activation before the query opens (an author box's names, say).
    void SetBeforeOpen(std::function<void()> hook) { FBeforeOpen = std::move(hook); }
    // Runs at activation only, before the hook above: what a window reloads when the user comes back to it, but
    // not after its own edits (the plans window's list names, which would drop a list made up a moment ago).
    void SetOnActivate(std::function<void()> hook) { FOnActivate = std::move(hook); }
    // Once the window holds its grid and column menus; the stored layout applies at once.
    void CreateStorage();
    TTomeStorage* Storage() const { return FStorage.get(); }

    // Opens the query with the builder's text, or re-reads it when stale.
    void Open();
    void Activate();
    void Leave();

    // Runs an editor that adds records (it returns the id of the last one saved, or -1); afterwards the list
    // stands on the saved row, or on the row it stood on.
    void Add(const std::function<int()>& runEditor);
    // After an editor changed the row: the list stands on it again, re-read.
    void Edited(int id);
    // The id the current row's field holds, -1 for NULL or an empty list.
    int CurrentId(const QString& field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenQuery(bool activating);

    QWidget& FWindow;
    TDataSet& FQuery;
    TSQLGen& FBuilder;
    std::unique_ptr<TTomeStorage> FStorage;
    std::function<void()> FBeforeOpen;
    std::function<void()> FOnActivate;
    std::optional<quint64> FFailedOpenStamp;
};
