#pragma once

#include <QString>

class QWidget;
class TAuthorsFm;
class TBooksFm;

// Jumps from a row of a list to the authors or library window, filtered to what the row names.
namespace FindHelpers {

void ShowWindow(QWidget* window);
// Shows the authors window filtered to the name; an empty name does nothing.
void FindAuthorInAuthors(TAuthorsFm& authors, const QString& name);
// Shows the library filtered to the author's books (any title).
void FindAuthorBooks(TBooksFm& library, const QString& name);
// Shows the library filtered to the title (any author).
void FindBookInLibrary(TBooksFm& library, const QString& title);

} // namespace FindHelpers
