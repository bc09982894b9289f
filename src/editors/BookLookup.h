#pragma once

#include "storage/Records.h"

#include <QObject>
#include <functional>

class QLineEdit;
class QWidget;
class TDBGrid;
class TDataSet;
class TLookupList;

// The look-up of library books under an editor's title field ("title (author)"), shared by the editors that
// offer known books (journal entries, plans). Typing searches unless the editor is filling its fields itself.
class TBookLookup : public QObject {
    Q_OBJECT
public:
    // The list goes right under the title field, width pixels wide; silent tells when typing must not search.
    TBookLookup(QLineEdit* title, int width, std::function<bool()> silent, QWidget* editor);

    TDBGrid* Grid() const { return FGrid; }
    TDataSet* Query() const { return FQuery; }
    bool HasRows() const;
    void Hide();
    // The book of the current look-up row and its author, as the editor's fields take them.
    BookRec Book() const;
    AuthorRec Author() const;
    int BookId() const;

signals:
    void Picked();

private:
    TDataSet* FQuery;
    TDBGrid* FGrid;
    TLookupList* FLookup;
};
