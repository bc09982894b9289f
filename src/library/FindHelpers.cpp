/*
 * Helpers that bring a window to the front and set its filter so it shows what a row names.
 */
#include "FindHelpers.h"

#include "AuthorsFm.h"
#include "BooksFm.h"
#include "FilterEdit.h"
#include "LibraryFilter.h"

namespace FindHelpers {

void ShowWindow(QWidget* window) {
    // Restores a minimised or maximised window before raising and activating it.
    window->showNormal();
    window->raise();
    window->activateWindow();
}

void FindAuthorInAuthors(TAuthorsFm& authors, const QString& name) {
    if (name.isEmpty())
        return;
    ShowWindow(&authors);
    // The window filters on the change of its filter field.
    authors.FilterEd->setText(name);
}

void FindAuthorBooks(TBooksFm& library, const QString& name) {
    // Unlike FindAuthorInAuthors, an empty name still filters: the panel then drops its author
    // condition.
    ShowWindow(&library);
    library.FilterPl->ShowAuthor(name);
}

void FindBookInLibrary(TBooksFm& library, const QString& title) {
    ShowWindow(&library);
    library.FilterPl->ShowTitle(title);
}

} // namespace FindHelpers
