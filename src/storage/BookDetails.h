#pragma once

#include "storage/Records.h"

class TConnection;

// The side table of book details. It lives beside the four tables of the first start and never changes them, so
// every earlier file and every other reader of that schema keeps working; a book's row goes with the book.
namespace BookDetails {

// Creates the table when the file lacks it and commits that alone. A file that cannot be written (read-only, held
// by another program) gets a temporary table of the same shape for this run, so that the windows still open; then
// saving details is refused with a message instead of keeping them only until the program ends.
void EnsureTable(TConnection& db);
// Whether the details are kept in the file (false with the temporary stand-in).
bool Stored(TConnection& db);

// The book's details; empty when it has none.
BookDetailsRec Load(TConnection& db, int bookId);
// Writes the book's details inside the open transaction; empty details remove the book's row.
void Save(TConnection& db, int bookId, const BookDetailsRec& details);

} // namespace BookDetails
