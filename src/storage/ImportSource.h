#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
class TStatement;

// A book of the source with its author, as the import stages it: the texts in UTF-8 as the file holds them, valid
// only during the call that receives the book; an empty text is a value the source lacks.
struct TSourceBook {
    qint64 Id = 0;
    QByteArrayView Title;
    QByteArrayView LName;
    QByteArrayView FName;
    QByteArrayView PName;
    QByteArrayView Rating;
    QByteArrayView Comment;
};

// A plan of the source; the date is a Julian day number, absent when the source has none.
// A book id that is not an integer (possible only in a damaged or foreign file) is absent.
struct TSourcePlan {
    std::optional<qint64> BookId;
    QByteArrayView WishList;
    std::optional<double> AddDate;
};

// A row of the source with a value longer than its bound, which is not read: the row is left out of the import.
struct TRefusedRow {
    // "Books" or "WishList"; for a book its ROWID, for a plan its place in the file's order (from 1).
    QString Table;
    qint64 Row = 0;
    // The column as the file names it, and the value's length in bytes.
    QString Column;
    qint64 Bytes = 0;
};

// A journal entry of the source; the dates are Julian day numbers, absent when the source has none. A book id as
// for a plan.
struct TSourceEntry {
    std::optional<qint64> BookId;
    std::optional<double> Start;
    std::optional<double> End;
};

// Another database file of the program, read as untrusted input: opened read-only, defensive, with views and
// triggers switched off and an authorizer that lets our SELECTs read only the four tables and call only the one
// date function they use. Nothing stored in the file runs on our side and nothing is ever written to it.
// Every failure is an EImportError that names the file.
class TImportSource {
public:
    // The longest values read, in bytes of UTF-8: a title, a name part, a rating or a wish-list name, and a
    // comment. Real ones are far shorter; a longer value would only cost the memory and time of reading it.
    static constexpr qint64 NameBytes = 64 * 1024;
    static constexpr qint64 CommentBytes = 1024 * 1024;

    // Opens the file and checks that it holds the program's four tables with the columns the import reads.
    explicit TImportSource(const QString& path);
    ~TImportSource();
    TImportSource(const TImportSource&) = delete;
    TImportSource& operator=(const TImportSource&) = delete;

    const QString& Path() const { return FPath; }

    // Each reader calls each for every row, in the order the source returns the rows, and refused instead for a
    // row with a value beyond its bound. An exception of each passes through unchanged; a failure to read the file
    // becomes an EImportError.
    using TRefused = std::function<void(const TRefusedRow&)>;
    void ReadBooks(const std::function<void(const TSourceBook&)>& each, const TRefused& refused);
    void ReadPlans(const std::function<void(const TSourcePlan&)>& each, const TRefused& refused);
    void ReadJournal(const std::function<void(const TSourceEntry&)>& each);

    // Ends the connection; the file is free for other programs again.
    void Close();

    // The message for a file that is not a database of the program or is damaged.
    static QString NotProgramFileText(const QString& path, const QString& reason);

private:
    void Open();
    void Configure();
    void CheckTables();
    void CheckColumnsAreStored(const QString& table);
    void Prepare();
    bool Next(TStatement& statement);
    [[noreturn]] void Refuse(const QString& reason);
    [[noreturn]] void Failed(const QString& reason);

    QString FPath;
    sqlite3* FDb = nullptr;
    std::unique_ptr<TStatement> FBooks;
    std::unique_ptr<TStatement> FPlans;
    std::unique_ptr<TStatement> FJournal;
};
