/*
 * Fills an opened database with random authors, books, reading-journal entries, wish-list entries
 * and book details, all in one transaction. GenerateLibrary opens the file through the data layer,
 * takes the raw sqlite3 handle and passes it, with one QRandomGenerator seeded from size.Seed, to
 * each generator in turn. Each generator prepares one INSERT through Inserter, then binds, steps
 * and resets it once per record. Books point at author ROWIDs 1..Authors, and journal, plan and
 * detail rows point at book ROWIDs 1..Books, so the generators must run in the order
 * GenerateLibrary calls them.
 */
#include "LibraryGenerator.h"

#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/TomeError.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Pick draws from these lists with equal chance, so every generated name, title, publisher, format
// and list name mixes Cyrillic and Latin entries.
const QStringList Surnames = {
    u"Иванов"_s,    u"Петров"_s,  u"Толстой"_s,   u"Достоевский"_s, u"Чехов"_s,     u"Булгаков"_s,
    u"Пастернак"_s, u"Набоков"_s, u"Гоголь"_s,    u"Тургенев"_s,    u"Лермонтов"_s, u"Пушкин"_s,
    u"Бунин"_s,     u"Куприн"_s,  u"Горький"_s,   u"Шолохов"_s,     u"Ахматова"_s,  u"Цветаева"_s,
    u"Smith"_s,     u"Brown"_s,   u"Dickens"_s,   u"Austen"_s,      u"Orwell"_s,    u"Tolkien"_s,
    u"Hemingway"_s, u"Twain"_s,   u"Woolf"_s,     u"Kafka"_s,       u"Camus"_s,     u"Eco"_s,
    u"Borges"_s,    u"Márquez"_s, u"Pratchett"_s, u"Gaiman"_s,      u"Le Guin"_s,   u"Asimov"_s};
const QStringList GivenNames = {u"Лев"_s,    u"Фёдор"_s,    u"Антон"_s, u"Михаил"_s, u"Иван"_s,   u"Анна"_s,
                                u"Марина"_s, u"Борис"_s,    u"Джон"_s,  u"Jane"_s,   u"George"_s, u"Ernest"_s,
                                u"Mark"_s,   u"Virginia"_s, u"Franz"_s, u"Terry"_s};
const QStringList Patronymics = {u"Николаевич"_s, u"Михайлович"_s, u"Павлович"_s, u"Афанасьевич"_s,
                                 u"Сергеевич"_s,  u"Андреевна"_s,  u"Ивановна"_s, u"Алексеевич"_s};
const QStringList Words = {u"Война"_s, u"мир"_s,    u"Дом"_s,      u"сад"_s,    u"Путь"_s,   u"Тень"_s,
                           u"Ночь"_s,  u"Город"_s,  u"Море"_s,     u"Зима"_s,   u"Письма"_s, u"Рассказы"_s,
                           u"Star"_s,  u"Road"_s,   u"Garden"_s,   u"Night"_s,  u"Island"_s, u"Journey"_s,
                           u"Crown"_s, u"Secret"_s, u"Летопись"_s, u"Остров"_s, u"Ветер"_s,  u"Звёзды"_s};
const QStringList Publishers = {
    u"АСТ"_s, u"Эксмо"_s, u"Азбука"_s, u"Наука"_s, u"Penguin"_s, u"Vintage"_s, u"Художественная литература"_s};
const QStringList Formats = {u"бумажная"_s, u"электронная"_s, u"аудиокнига"_s};
const QStringList WishLists = {u"default"_s, u"Летом"_s, u"Классика"_s, u"Фантастика"_s, u"Подарки"_s, u"Later"_s};

// Owns one prepared statement from construction to destruction. A failed prepare throws
// EDatabaseError carrying SQLite's message, so a generator never runs with an unprepared
// statement.
class Inserter {
public:
    Inserter(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr) != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Inserter() { sqlite3_finalize(FStmt); }
    // An empty string is bound as NULL, not as empty text, which is how the generators leave out
    // names, ratings, comments and series.
    void Text(int i, const QString& v) {
        if (v.isEmpty()) {
            sqlite3_bind_null(FStmt, i);
            return;
        }
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed
        // when Text returns.
        sqlite3_bind_text(FStmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void Int(int i, qint64 v) { sqlite3_bind_int64(FStmt, i, v); }
    void Real(int i, double v) { sqlite3_bind_double(FStmt, i, v); }
    void Null(int i) { sqlite3_bind_null(FStmt, i); }
    // The step's result is not checked. The reset lets the same statement run again, and because a
    // reset does not clear bindings, every generator binds each parameter anew for each row.
    void Run() {
        sqlite3_step(FStmt);
        sqlite3_reset(FStmt);
    }

private:
    sqlite3_stmt* FStmt = nullptr;
};

QString Pick(QRandomGenerator& rnd, const QStringList& list) {
    return list.at(int(rnd.bounded(quint32(list.size()))));
}

// Author ROWIDs run from 1 to count. Three surnames in four get a number from 0 to 599 appended,
// one author in ten has no given name, and a patronymic appears only with a given name, two times
// in three. The loop redraws until the "last|first|middle" key is new, so no two authors share a
// full name: "Чехов12|Антон|" is different from "Чехов12|Антон|Павлович".
void GenerateAuthors(sqlite3* db, QRandomGenerator& rnd, int count) {
    Inserter ins(db, "INSERT OR IGNORE INTO Authors (ROWID, LName, FName, PName) VALUES (?,?,?,?)");
    QSet<QString> seen;
    for (int id = 1; id <= count; ++id) {
        QString last, first, middle;
        do {
            last = Pick(rnd, Surnames) + (rnd.bounded(4) ? QString::number(rnd.bounded(600)) : QString());
            first = rnd.bounded(10) ? Pick(rnd, GivenNames) : QString();
            middle = first.isEmpty() || rnd.bounded(3) ? QString() : Pick(rnd, Patronymics);
        } while (seen.contains(last + u'|' + first + u'|' + middle));
        seen.insert(last + u'|' + first + u'|' + middle);
        ins.Int(1, id);
        ins.Text(2, last);
        ins.Text(3, first);
        ins.Text(4, middle);
        ins.Run();
    }
}

// AuthorID is NULL when there are no authors or one time in 25, and otherwise lies in 1..authors.
// The rating is drawn from 0..5, with 0 stored as NULL and the rest as text "1".."5"; one book in
// three gets a comment that carries its id.
void GenerateBooks(sqlite3* db, QRandomGenerator& rnd, int count, int authors) {
    Inserter ins(db, "INSERT INTO Books (ROWID, Title, AuthorID, Rating, Comment) VALUES (?,?,?,?,?)");
    for (int id = 1; id <= count; ++id) {
        // The number keeps titles unique per author, as the library's constraint wants.
        const QString title = Pick(rnd, Words) + u' ' + Pick(rnd, Words).toLower() + u' ' + QString::number(id);
        ins.Int(1, id);
        ins.Text(2, title);
        if (authors == 0 || rnd.bounded(25) == 0)
            ins.Null(3);
        else
            ins.Int(3, 1 + rnd.bounded(authors));
        const int rating = rnd.bounded(6);
        ins.Text(4, rating ? QString::number(rating) : QString());
        ins.Text(5, rnd.bounded(3) == 0 ? QStringLiteral("Комментарий к книге ") + QString::number(id) : QString());
        ins.Run();
    }
}

// Dates are REAL day numbers ending in .5. With a draw of 100, start is 2451644, StartDate is
// 2451643.5, and an end offset of 10 gives EndDate 2451653.5. Each date is NULL one time in 20,
// and the end lies 0 to 59 days after the start.
void GenerateJournal(sqlite3* db, QRandomGenerator& rnd, int count, int books) {
    Inserter ins(db, "INSERT INTO ReadList (BookID, StartDate, EndDate) VALUES (?,?,?)");
    const int firstDay = 2451544; // 1 January 2000
    // The books > 0 test keeps bounded from being asked for a book id when there are no books; in
    // that case no rows are written.
    for (int i = 0; i < count && books > 0; ++i) {
        const int start = firstDay + rnd.bounded(9800);
        ins.Int(1, 1 + rnd.bounded(books));
        if (rnd.bounded(20) == 0)
            ins.Null(2);
        else
            ins.Real(2, start - 0.5);
        if (rnd.bounded(20) == 0)
            ins.Null(3);
        else
            ins.Real(3, start + rnd.bounded(60) - 0.5);
        ins.Run();
    }
}

void GeneratePlans(sqlite3* db, QRandomGenerator& rnd, int count, int books) {
    // OR IGNORE skips any pair the table refuses by a constraint instead of failing, so fewer than
    // count rows may be stored.
    Inserter ins(db, "INSERT OR IGNORE INTO WishList (BookID, WLName) VALUES (?,?)");
    for (int i = 0; i < count && books > 0; ++i) {
        ins.Int(1, 1 + rnd.bounded(books));
        ins.Text(2, Pick(rnd, WishLists));
        ins.Run();
    }
}

// Builds a 12-digit string, "978" followed by id padded to nine digits, and appends the check
// digit computed from weights 1 and 3 in turn. For id 1: 9·1 + 7·3 + 8·1 + 1·3 = 41, and (10 − 41
// % 10) % 10 gives 9, so the result is 9780000000019.
QString Isbn13(int id) {
    QString digits = QStringLiteral("978") + QStringLiteral("%1").arg(id, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (i % 2 == 0 ? 1 : 3) * digits.at(i).digitValue();
    return digits + QString::number((10 - sum % 10) % 10);
}

// Every book has details, as in a catalogue kept with care; a third of them belong to a series.
void GenerateDetails(sqlite3* db, QRandomGenerator& rnd, int books) {
    Inserter ins(db, "INSERT INTO BookDetails (BookID, ISBN, Series, SeriesNo, Pages, Year, Publisher, Format, Shelf) "
                     "VALUES (?,?,?,?,?,?,?,?,?)");
    for (int id = 1; id <= books; ++id) {
        ins.Int(1, id);
        ins.Text(2, Isbn13(id));
        if (rnd.bounded(3) == 0) {
            // The series number lies in 0..books/10, so series names repeat more often in small
            // libraries. SeriesNo is 1..12, with .5 added one time in ten.
            ins.Text(3, Pick(rnd, Words) + QStringLiteral(" (серия ") + QString::number(rnd.bounded(books / 10 + 1)) +
                            QLatin1Char(')'));
            ins.Real(4, 1 + rnd.bounded(12) + (rnd.bounded(10) == 0 ? 0.5 : 0.0));
        } else {
            ins.Null(3);
            ins.Null(4);
        }
        // Pages fall in 80..1179 and years in 1850..2026.
        ins.Int(5, 80 + rnd.bounded(1100));
        ins.Int(6, 1850 + rnd.bounded(177));
        ins.Text(7, Pick(rnd, Publishers));
        ins.Text(8, Pick(rnd, Formats));
        // The shelf is one of the eight consecutive letters starting at 'А', a hyphen and a number
        // from 1 to 40, for example "В-17".
        ins.Text(9, QString(QChar(u'А' + rnd.bounded(8))) + QLatin1Char('-') + QString::number(1 + rnd.bounded(40)));
        ins.Run();
    }
}

} // namespace

void GenerateLibrary(const QString& path, const LibrarySize& size) {
    TDM dm;
    dm.DB.SetDatabaseName(path);
    DBOperations::OpenDatabase();
    sqlite3* db = dm.DB.Handle();
    // A fixed seed makes the same sizes yield the same library on each run.
    QRandomGenerator rnd(size.Seed);
    // All inserts share one transaction, committed once after the last generator; an exception
    // from an Inserter leaves the function before Commit.
    dm.DB.StartTransaction();
    GenerateAuthors(db, rnd, size.Authors);
    // Books are given the author count and the later generators the book count, so every foreign
    // id they draw refers to a row that was already generated.
    GenerateBooks(db, rnd, size.Books, size.Authors);
    GenerateJournal(db, rnd, size.Journal, size.Books);
    GeneratePlans(db, rnd, size.Plans, size.Books);
    // Last, so that every record before them is what it was before books had details.
    GenerateDetails(db, rnd, size.Books);
    dm.DB.Commit();
}
