#pragma once

#include <QString>

class TIDList;
class TXMLList;

// The moves of a book list between its file, the list being edited and the temporary table Lists. They belong
// with the storage operations, but need the list file classes, which sit above storage.
namespace ListOperations {

// Lists becomes the list's books in file order; commit-retaining. The list object is closed afterwards, also on
// failure.
void FillListsFromFile(TXMLList& list);
// Lists becomes the live entries of the list in order; commit-retaining, also when nothing was inserted.
void FillListsFromIDs(const TIDList& list);
// Writes the rows of Lists under the name into the file, replacing it whole or leaving the old one on failure.
void SaveListFile(const QString& name, const QString& fileName);

} // namespace ListOperations
