#pragma once

#include <QFrame>

class QComboBox;
class QLineEdit;
class QToolButton;
class TAuthorBox;
class TSQLGen;

// The library's filter panel: author box, title field and rating box. Every change rewrites the conditions of
// the window's query builder and asks the window to re-query; the sort stays.
class TLibraryFilter : public QFrame {
    Q_OBJECT
public:
    static const QString AllAuthors;

    TLibraryFilter(TSQLGen& builder, QWidget* parent);

    // The entries as given ("(все)" first when there is any author); the typed text stays.
    void SetAuthorNames(const QStringList& names);
    // Filters on one author's books: the title field is emptied.
    void ShowAuthor(const QString& name);
    // Filters on a title among every author's books.
    void ShowTitle(const QString& title);
    // Rebuilds the builder's conditions from the controls, then emits Requery.
    void FilterLibrary();

    TAuthorBox* AuthorCmb;
    QLineEdit* BookEd;
    QToolButton* ClrBtn;
    QComboBox* RatingCmb;

signals:
    void Requery();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Bind();
    void Filter();
    void SelectAllAuthors();
    void ResetToAll(QComboBox* box);
    void ClearTitle(bool focus);
    void AddRatingCondition();

    TSQLGen& FBuilder;
};
