#pragma once

#include "storage/Records.h"

#include <QList>
#include <QStringList>
#include <functional>

// Every write to the database that more than one window needs, and the shared look-ups. All run on the data
// module's connection inside its transaction; the commit is the caller's unless said otherwise below.
namespace DBOperations {

// Opens the database file of the data module, creating it with the schema when absent.
void OpenDatabase();
// Raises the reason the database is not open, so that a window that needs it says why instead of doing nothing.
void RequireDatabase();
// The two temporary work tables of the book lists and the transfers into the library; commits.
void CreateWorkTables();

void LoadBook(int bookId, BookRec& book, AuthorRec& author);
int AddAuthor(const AuthorRec& author);
int AddBook(const BookRec& book);
void AddAuthors(const QList<AuthorRec>& authors);
void AddBooks(const QList<BookRec>& books);
void UpdateAuthor(int authorId, const AuthorRec& author);
void UpdateBook(int bookId, const BookRec& book);
void UnlinkAuthor(int authorId);
int FindAuthor(const AuthorRec& author);
int FindBook(const BookRec& book);
int LastInsertId();
QStringList GetAuthorNames();

// Start and end are SQL texts made by the caller: NULL or a Julian day number.
int AddJournalEntry(int bookId, const QString& start, const QString& end);
void UpdateJournalEntry(int entryId, int bookId, const QString& start, const QString& end);

int AddPlan(int bookId, const QString& wishList);
void UpdatePlan(int planId, int bookId, const QString& wishList);
void RenameWishList(const QString& oldName, const QString& newName); // commit-retaining
void DeleteWishList(const QString& name);                            // commit-retaining
void MovePlanToJournal(const QString& planId, const QString& bookId, const QString& start, const QString& end,
                       bool commit);
QStringList GetWishListNames();

// Table is one of the program's own tables.
void DeleteRow(const QString& table, int rowId, bool commit);
// Every row or none: a refused row undoes the others, so nothing half-deleted waits for a later commit. Commits.
void DeleteRows(const QString& table, const QList<int>& rowIds);

void MoveNewAuthors();
// Staged rows (Lists_move) whose book the library lacks: the books MoveNewBooks would add.
int CountNewStagedBooks();
// tick, when given, is called every few thousand rows of a large move, so that a window can repaint.
void MoveNewBooks(const std::function<void()>& tick = {});
void MoveToWishList(const QString& name); // commits when rows were inserted
// The same moves as MoveNewAuthors and MoveNewBooks (same rows, same order, the first staged row of a book giving
// its rating and comment), each as one INSERT ... SELECT, for staged texts that are already as a literal holds
// them (control characters gone, NULL for an empty optional text). Each returns the rows added.
int InsertNewStagedAuthors();
int InsertNewStagedBooks();

} // namespace DBOperations
