#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
class TStatement;

// A book of the source with its author, as the import stages it; an empty text is a value the source lacks.
struct TSourceBook {
    qint64 Id = 0;
    QString Title;
    QString LName;
    QString FName;
    QString PName;
    QString Rating;
    QString Comment;
};

// A plan of the source; the date is a Julian day number, absent when the source has none.
// A book id that is not an integer (possible only in a damaged or foreign file) is absent.
struct TSourcePlan {
    std::optional<qint64> BookId;
    QString WishList;
    std::optional<double> AddDate;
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
    // Opens the file and checks that it holds the program's four tables with the columns the import reads.
    explicit TImportSource(const QString& path);
    ~TImportSource();
    TImportSource(const TImportSource&) = delete;
    TImportSource& operator=(const TImportSource&) = delete;

    const QString& Path() const { return FPath; }

    // Each reader calls each for every row, in the order the source returns the rows. An exception of each passes
    // through unchanged; a failure to read the file becomes an EImportError.
    void ReadBooks(const std::function<void(const TSourceBook&)>& each);
    void ReadPlans(const std::function<void(const TSourcePlan&)>& each);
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
