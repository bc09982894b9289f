#pragma once

#include "output/AuthorBox.h"
#include "storage/RowCondition.h"

#include <QFrame>
#include <array>

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class TDateEdit;
class TSQLGen;

// The journal's filter panel: date range, author, title fragment and ratings. Every change of a control
// rewrites the conditions of the window's query builder and asks the window to re-query; the sort stays.
class TJournalFilter : public QFrame {
    Q_OBJECT
public:
    // Shown in the author box for "any author".
    static const QString AllAuthors;

    TJournalFilter(TSQLGen& builder, QWidget* parent);
    ~TJournalFilter() override;

    // Refills the author box (the window passes "(все)" first); the text typed in it stays.
    void SetAuthorNames(const QStringList& names);
    // Rebuilds the builder's conditions from the controls, then emits Requery.
    void ApplyFilter();

    TDateEdit* DateMin;
    TDateEdit* DateMax;
    TAuthorBox* AuthorCmb;
    QLineEdit* TitleEd;
    QToolButton* rt0;
    QToolButton* rt1;
    QToolButton* rt2;
    QToolButton* rt3;
    QToolButton* rt4;
    QToolButton* rt5;
    QToolButton* ToggleFilterBtn;
    QToolButton* HideBtn;

signals:
    // The builder holds the new conditions; the window reopens its query with GetSQL.
    void Requery();
    // The "^" button: the window hides the panel (the filter stays in force).
    void HideRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label(const QString& caption);
    QToolButton* RatingButton(const char* name, const QString& caption);
    QWidget* DateRow();
    QWidget* RatingRow();
    QWidget* SwitchRow();
    void Bind();
    void WatchMiddleButton(QWidget* widget);

    // Buttons by rating: index 0 is the button for entries without a rating.
    std::array<QToolButton*, 6> RatingButtons() const;
    void AddDateConditions();
    void AddTextConditions();
    QString RatingCondition() const;
    TRowCondition RatingTest() const;

    // Slot bodies, run through the application's error guard.
    void FilterChanged();
    void ClearAndApply(QWidget* control);

    TSQLGen& FBuilder;
};
