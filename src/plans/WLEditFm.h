#pragma once

#include "editors/ReadEditFm.h"

class TBookLookup;

// The editor of one plan: a book with its author and comment put on a wish list. Picking a library book from
// the look-up under the title fills every field; saving finds the book by title and author (or adds it) and
// then writes the plan. SavedIds holds plan ids.
class TWLEditFm : public TReadEditFm {
    Q_OBJECT
public:
    explicit TWLEditFm(QWidget* parent = nullptr);

    // The list saved plans go to; set before the dialog is shown.
    QString ListName;

    TDBGrid* BooksLb;
    TDataSet* BookAuthQr;

protected:
    bool ValidateFields() override;
    void SaveData() override;
    int SaveBook() override;
    void HideLookups() override;

private:
    void BuildBookLookup();
    void HideRating();
    void PickBook();
    // The stored book the fields name, -1 when there is none; writes nothing.
    int ExistingBook();

    TBookLookup* FBooks;
};
