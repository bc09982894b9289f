#pragma once

#include "storage/Records.h"

#include <QFrame>
#include <QStringList>

class QComboBox;
class QLineEdit;

// The book's details in an editor: ISBN, series with its number, pages, year, publisher, format and shelf. The
// editor keeps it folded until asked, so the fields add nothing to its size or key order before they are wanted.
class TBookDetailsPanel : public QFrame {
    Q_OBJECT
public:
    explicit TBookDetailsPanel(QWidget* parent);

    // Shows the stored details; what is shown now counts as unchanged.
    void Fill(const BookDetailsRec& details);
    void Clear();
    // Whether the user changed any field since the last Fill or Clear: only then are the details written, so an
    // editor that never showed a book's details cannot wipe them.
    bool Modified() const;
    // The details as typed; on bad input an empty result, problem set and the field focused.
    std::optional<BookDetailsRec> Collect(QString& problem) const;

    QLineEdit* IsbnEd;
    QLineEdit* SeriesEd;
    QLineEdit* SeriesNoEd;
    QLineEdit* PagesEd;
    QLineEdit* YearEd;
    QLineEdit* PublisherEd;
    QComboBox* FormatCmb;
    QLineEdit* ShelfEd;

private:
    QStringList Texts() const;

    QStringList FShown;
};
