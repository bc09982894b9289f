#pragma once

#include <QList>
#include <QString>

struct sqlite3;

// What the monkey saved and deleted, checked against the database through a connection of its own, so only what
// the program committed counts. Checks run right after the action, before another can change the same rows.
class TMonkeyLedger {
public:
    explicit TMonkeyLedger(const QString& databasePath);
    ~TMonkeyLedger();
    TMonkeyLedger(const TMonkeyLedger&) = delete;
    TMonkeyLedger& operator=(const TMonkeyLedger&) = delete;

    // What a book editor saves beside the book: the journal editor an entry, the plan editor a plan.
    enum class TBeside { Nothing, JournalEntry, Plan };
    // A book editor reported a save of a book with this (unique) title: the book is in Books with an author that
    // exists (or none), and what the editor saves beside it is there too.
    void ExpectBook(const QString& title, TBeside beside);
    // The journal was asked to delete these entries and the user agreed.
    void ExpectJournalGone(const QList<qint64>& rowIds);
    bool HasPending() const { return !FBooks.isEmpty() || !FGone.isEmpty(); }
    // Drops what is pending unchecked (the action reported an error, so nothing is promised).
    void DropPending();
    // Checks what is pending and forgets it: the failures, empty when the database holds what was promised.
    QStringList CheckPending();
    QString IntegrityCheck();

    int BooksChecked() const { return FBooksChecked; }
    int DeletesChecked() const { return FDeletesChecked; }

private:
    void Reopen();
    // Why the saved book is not as promised; empty when it is.
    QString CheckBook(const QString& title, TBeside beside);
    qint64 Count(const QString& sql, const QString& text = QString());

    QString FPath;
    sqlite3* FDb = nullptr;
    QList<std::pair<QString, TBeside>> FBooks;
    QList<qint64> FGone;
    int FBooksChecked = 0;
    int FDeletesChecked = 0;
};
