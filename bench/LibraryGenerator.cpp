#include "LibraryGenerator.h"

#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/TomeError.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <sqlite3.h>

namespace {

const QStringList Surnames = {
    "Иванов",   "Петров",    "Толстой", "Достоевский", "Чехов",   "Булгаков",  "Пастернак", "Набоков",  "Гоголь",
    "Тургенев", "Лермонтов", "Пушкин",  "Бунин",       "Куприн",  "Горький",   "Шолохов",   "Ахматова", "Цветаева",
    "Smith",    "Brown",     "Dickens", "Austen",      "Orwell",  "Tolkien",   "Hemingway", "Twain",    "Woolf",
    "Kafka",    "Camus",     "Eco",     "Borges",      "Márquez", "Pratchett", "Gaiman",    "Le Guin",  "Asimov"};
const QStringList GivenNames = {"Лев",  "Фёдор", "Антон",  "Михаил", "Иван", "Анна",     "Марина", "Борис",
                                "Джон", "Jane",  "George", "Ernest", "Mark", "Virginia", "Franz",  "Terry"};
const QStringList Patronymics = {"Николаевич", "Михайлович", "Павлович", "Афанасьевич",
                                 "Сергеевич",  "Андреевна",  "Ивановна", "Алексеевич"};
const QStringList Words = {"Война",  "мир",     "Дом",    "сад",      "Путь",     "Тень",   "Ночь",   "Город",
                           "Море",   "Зима",    "Письма", "Рассказы", "Star",     "Road",   "Garden", "Night",
                           "Island", "Journey", "Crown",  "Secret",   "Летопись", "Остров", "Ветер",  "Звёзды"};
const QStringList Publishers = {"АСТ", "Эксмо", "Азбука", "Наука", "Penguin", "Vintage", "Художественная литература"};
const QStringList Formats = {"бумажная", "электронная", "аудиокнига"};
const QStringList WishLists = {"default", "Летом", "Классика", "Фантастика", "Подарки", "Later"};

class Inserter {
public:
    Inserter(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr) != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Inserter() { sqlite3_finalize(FStmt); }
    void Text(int i, const QString& v) {
        if (v.isEmpty()) {
            sqlite3_bind_null(FStmt, i);
            return;
        }
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(FStmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void Int(int i, qint64 v) { sqlite3_bind_int64(FStmt, i, v); }
    void Real(int i, double v) { sqlite3_bind_double(FStmt, i, v); }
    void Null(int i) { sqlite3_bind_null(FStmt, i); }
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

void GenerateAuthors(sqlite3* db, QRandomGenerator& rnd, int count) {
    Inserter ins(db, "INSERT OR IGNORE INTO Authors (ROWID, LName, FName, PName) VALUES (?,?,?,?)");
    QSet<QString> seen;
    for (int id = 1; id <= count; ++id) {
        QString last, first, middle;
        do {
            last = Pick(rnd, Surnames) + (rnd.bounded(4) ? QString::number(rnd.bounded(600)) : QString());
            first = rnd.bounded(10) ? Pick(rnd, GivenNames) : QString();
            middle = first.isEmpty() || rnd.bounded(3) ? QString() : Pick(rnd, Patronymics);
        } while (seen.contains(last + '|' + first + '|' + middle));
        seen.insert(last + '|' + first + '|' + middle);
        ins.Int(1, id);
        ins.Text(2, last);
        ins.Text(3, first);
        ins.Text(4, middle);
        ins.Run();
    }
}

void GenerateBooks(sqlite3* db, QRandomGenerator& rnd, int count, int authors) {
    Inserter ins(db, "INSERT INTO Books (ROWID, Title, AuthorID, Rating, Comment) VALUES (?,?,?,?,?)");
    for (int id = 1; id <= count; ++id) {
        // The number keeps titles unique per author, as the library's constraint wants.
        const QString title = Pick(rnd, Words) + ' ' + Pick(rnd, Words).toLower() + ' ' + QString::number(id);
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

void GenerateJournal(sqlite3* db, QRandomGenerator& rnd, int count, int books) {
    Inserter ins(db, "INSERT INTO ReadList (BookID, StartDate, EndDate) VALUES (?,?,?)");
    const int firstDay = 2451544; // 1 January 2000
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
    Inserter ins(db, "INSERT OR IGNORE INTO WishList (BookID, WLName) VALUES (?,?)");
    for (int i = 0; i < count && books > 0; ++i) {
        ins.Int(1, 1 + rnd.bounded(books));
        ins.Text(2, Pick(rnd, WishLists));
        ins.Run();
    }
}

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
            ins.Text(3, Pick(rnd, Words) + QStringLiteral(" (серия ") + QString::number(rnd.bounded(books / 10 + 1)) +
                            QLatin1Char(')'));
            ins.Real(4, 1 + rnd.bounded(12) + (rnd.bounded(10) == 0 ? 0.5 : 0.0));
        } else {
            ins.Null(3);
            ins.Null(4);
        }
        ins.Int(5, 80 + rnd.bounded(1100));
        ins.Int(6, 1850 + rnd.bounded(177));
        ins.Text(7, Pick(rnd, Publishers));
        ins.Text(8, Pick(rnd, Formats));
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
    QRandomGenerator rnd(size.Seed);
    dm.DB.StartTransaction();
    GenerateAuthors(db, rnd, size.Authors);
    GenerateBooks(db, rnd, size.Books, size.Authors);
    GenerateJournal(db, rnd, size.Journal, size.Books);
    GeneratePlans(db, rnd, size.Plans, size.Books);
    // Last, so that every record before them is what it was before books had details.
    GenerateDetails(db, rnd, size.Books);
    dm.DB.Commit();
}
