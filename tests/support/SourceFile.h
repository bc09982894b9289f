#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

// A database file of the program made by hand for the import tests, on a connection of its own (the data module
// belongs to the open database). Foreign keys are off, so a test can also write what the program never would.
class TSourceFile {
public:
    // Creates the file with the program's schema; withSchema false leaves it empty for a test's own tables.
    explicit TSourceFile(const QString& path, bool withSchema = true);
    ~TSourceFile();
    TSourceFile(const TSourceFile&) = delete;
    TSourceFile& operator=(const TSourceFile&) = delete;

    // Runs every statement of the text; false when one fails (Error() tells why).
    bool Exec(const QString& sql);
    // Values go in as bound parameters: an invalid QVariant is NULL.
    qint64 Author(const QVariant& lname, const QVariant& fname = {}, const QVariant& pname = {});
    qint64 Book(const QVariant& title, const QVariant& authorId = {}, const QVariant& rating = {},
                const QVariant& comment = {});
    qint64 Plan(const QVariant& bookId, const QVariant& wishList, const QVariant& addDate = {});
    qint64 Entry(const QVariant& bookId, const QVariant& start, const QVariant& end);
    QString Error() const;
    // Closes the connection so that the file is complete on disk.
    void Close();

private:
    qint64 Insert(const char* sql, const QVariantList& values);

    sqlite3* FDb = nullptr;
};
