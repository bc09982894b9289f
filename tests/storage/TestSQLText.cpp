/*
 * Tests the SQLText helpers that turn values into SQL text: quoting and escaping strings, writing
 * numbers or NULL, converting Julian days, cutting UTF-8 to a byte limit and checking for plain
 * UTF-8. Most slots compare the returned text with an expected string. Several also run that text
 * through a scratch in-memory SQLite database, so the result is judged by what SQLite stores and
 * matches. Each `_data` slot fills rows that QTest feeds, one at a time, to the slot of the same
 * name through QFETCH.
 */
#include "TestRegistry.h"
#include "storage/SQLText.h"
#include "storage/TomeError.h"

#include <QDate>
#include <QLocale>
#include <QTest>
#include <limits>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A scratch in-memory database, so literals are judged by what SQLite makes of them rather than by their look.
class MemoryDB {
public:
    MemoryDB() { sqlite3_open(":memory:", &FDB); }
    ~MemoryDB() { sqlite3_close(FDB); }
    // Copying is deleted, so only one object ever closes a given handle.
    MemoryDB(const MemoryDB&) = delete;
    MemoryDB& operator=(const MemoryDB&) = delete;

    bool exec(const QString& sql) {
        char* error = nullptr;
        // sqlite3_exec runs every statement in the text with no callback, so rows from a SELECT
        // are discarded. Only success or failure comes back, and on failure SQLite's message is
        // logged together with the SQL.
        const int rc = sqlite3_exec(FDB, sql.toUtf8().constData(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK)
            qWarning("%s in: %s", error, qPrintable(sql));
        // sqlite3_free of a null pointer does nothing, so the message can be freed on success as
        // well as on failure.
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }

    // First column of every row, NULL as "<null>".
    QStringList column(const QString& sql) {
        sqlite3_stmt* stmt = nullptr;
        QStringList rows;
        // A statement that will not compile comes back as a single "<error> …" row. A QCOMPARE
        // against the expected rows then fails and shows SQLite's message.
        if (sqlite3_prepare_v2(FDB, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return {QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(FDB))};
        // Only the first statement of the text is prepared. Stepping stops at the first result
        // that is not a row, whether the statement is done or an error occurred.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // SQLite converts numbers to text here, so count(*) reads as "2". A NULL value gives a
            // null pointer.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* FDB = nullptr;
};

// Counts days from 30 Dec 1899 and adds hours as a fraction of a day. For example, DateTime(2024,
// 1, 1, 12) gives 45292 + 0.5 = 45292.5.
double DateTime(int y, int m, int d, double hours = 0) {
    return QDate(1899, 12, 30).daysTo(QDate(y, m, d)) + hours / 24.0;
}

} // namespace

class TestSQLText : public QObject {
    Q_OBJECT

private slots:
    void textLiteral_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("literal");
        // The lambda decodes the C strings as UTF-8, so the Cyrillic row arrives intact.
        const auto row = [](const char* name, const char* text, const char* literal) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(literal);
        };
        row("empty is an empty literal", "", "''");
        row("plain", "abc", "'abc'");
        row("single quote doubled", "O'Brien", "'O''Brien'");
        // Each of the two quotes is doubled and the outer pair is added, so the literal is 2×2 + 2
        // = 6 quotes.
        row("only quotes", "''", "''''''");
        row("double quotes kept", "say \"hi\"", "'say \"hi\"'");
        row("cyrillic", "Война и мир", "'Война и мир'");
        row("blank is not empty", " ", "' '");
    }
    void textLiteral() {
        QFETCH(QString, text);
        QFETCH(QString, literal);
        QCOMPARE(SQLText::TextLiteral(text), literal);
        // QuoteText matches TextLiteral except for empty text, which becomes NULL. A single blank
        // is not empty, so it stays ' '.
        QCOMPARE(SQLText::QuoteText(text), text.isEmpty() ? QStringLiteral("NULL") : literal);
    }

    // Whatever the text, SQLite must store exactly it, and must read a literal that spells a column name as text.
    void literalsSurviveSQLite_data() {
        QTest::addColumn<QString>("text");
        // If the literal were read as a column name, Title = Title would also match the 'other'
        // row, and the SELECT would return two values.
        QTest::newRow("column name Title") << "Title";
        QTest::newRow("column name Comment") << "Comment";
        // If the quote ended the literal early, the trailing statement would run or the insert
        // would fail; the row count at the end shows neither happened.
        QTest::newRow("quote and semicolon") << "x'); DROP TABLE Books; --";
        QTest::newRow("double-quoted name") << "\"Title\"";
        QTest::newRow("cyrillic with quotes") << "«Мастер» и 'Маргарита'";
        QTest::newRow("backslash and percent") << "50% \\n";
    }
    void literalsSurviveSQLite() {
        QFETCH(QString, text);
        MemoryDB db;
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE Books (Title TEXT, Comment TEXT)")));
        // This decoy row makes the WHERE clause discriminate, so a match on every row cannot pass.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Books (Title, Comment) VALUES ('other', 'other')")));
        QVERIFY(db.exec(
            QStringLiteral("INSERT INTO Books (Title, Comment) VALUES (%1, %1)").arg(SQLText::QuoteText(text))));
        const QString where = QStringLiteral(" WHERE Title = %1").arg(SQLText::TextLiteral(text));
        QCOMPARE(db.column(QStringLiteral("SELECT Comment FROM Books") + where), QStringList{text});
        QCOMPARE(db.column(QStringLiteral("SELECT count(*) FROM Books")), QStringList{QStringLiteral("2")});
    }

    // Pasted control characters never reach SQL: a NUL would end the statement inside its literal.
    void controlCharactersAreDropped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        const QChar nul(u'\0');
        // Вой + NUL + на is stored as Война, with the NUL removed rather than ending the text.
        QTest::newRow("NUL inside") << QStringLiteral("Вой") + nul + QStringLiteral("на") << "Война";
        QTest::newRow("NUL before a quote") << QStringLiteral("a") + nul + QStringLiteral("'b") << "a'b";
        QTest::newRow("only a NUL") << QString(nul) << "";
        QTest::newRow("bell, escape, delete") << QStringLiteral("a\x07"
                                                                "b\x1b"
                                                                "[1mc\x7f")
                                              << "ab[1mc";
        QTest::newRow("C1 control") << QStringLiteral("x\u0085y") << "xy";
        // The tab, the CR and the LF each become one blank, so "\r\n" leaves two blanks between и
        // and мир.
        QTest::newRow("tab and line breaks become blanks") << QStringLiteral("Война\tи\r\nмир") << "Война и  мир";
    }
    void controlCharactersAreDropped() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        MemoryDB db;
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE Books (Title TEXT)")));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Books VALUES (%1)").arg(SQLText::TextLiteral(text))));
        QCOMPARE(db.column(QStringLiteral("SELECT Title FROM Books")), QStringList{stored});
        // The same cleaning applies when matching, so the WHERE literal finds exactly the stored
        // row.
        QCOMPARE(
            db.column(QStringLiteral("SELECT count(*) FROM Books WHERE Title = %1").arg(SQLText::TextLiteral(text))),
            QStringList{QStringLiteral("1")});
        // EscapeQuotes drops control characters the same way. None of these texts holds a double
        // quote, so its result must equal the stored text.
        QCOMPARE(SQLText::EscapeQuotes(text, QStringLiteral("\"\"")), stored);
    }

    void quoteTextOfEmptyIsNull() {
        MemoryDB db;
        // QuoteText of an empty string yields SQL NULL, which column() shows as "<null>".
        // TextLiteral of the same string is an empty literal whose typeof is text.
        QCOMPARE(db.column(QStringLiteral("SELECT %1").arg(SQLText::QuoteText(QString()))),
                 QStringList{QStringLiteral("<null>")});
        QCOMPARE(db.column(QStringLiteral("SELECT typeof(%1)").arg(SQLText::TextLiteral(QString()))),
                 QStringList{QStringLiteral("text")});
    }

    void escapeQuotes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        const auto row = [](const char* name, const char* text, const char* replacement, const char* result) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(replacement)
                                << QString::fromUtf8(result);
        };
        // Every double quote is replaced by the given text and single quotes are left alone, so an
        // empty replacement removes the double quotes.
        row("doubled for LIKE", "a\"b", "\"\"", "a\"\"b");
        row("every quote", "\"x\" \"y\"", "\"\"", "\"\"x\"\" \"\"y\"\"");
        row("single quotes untouched", "it's", "\"\"", "it's");
        row("other replacement", "\"\"", "x", "xx");
        row("removed", "a\"b\"", "", "ab");
        row("empty", "", "\"\"", "");
    }
    void escapeQuotes() {
        QFETCH(QString, text);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        QCOMPARE(SQLText::EscapeQuotes(text, replacement), result);
    }

    // A user's text inside a double-quoted LIKE pattern must match itself, quotes included.
    void escapedQuotesMatchInLike() {
        const QString title = QStringLiteral("The \"Quoted\" Book");
        MemoryDB db;
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE Books (Title TEXT)")));
        QVERIFY(
            db.exec(QStringLiteral("INSERT INTO Books VALUES (%1), ('The Book')").arg(SQLText::TextLiteral(title))));
        // Doubling the quotes lets the text sit inside a double-quoted string. SQLite reads such a
        // token as a string when it names no column.
        const QString pattern = SQLText::EscapeQuotes(QStringLiteral("\"Quoted\""), QStringLiteral("\"\""));
        // arg fills only %1, so the SQL becomes LIKE "%""Quoted""%". This reads as %"Quoted"% and
        // matches only the first title.
        QCOMPARE(db.column(QStringLiteral("SELECT Title FROM Books WHERE Title LIKE \"%%1%\"").arg(pattern)),
                 QStringList{title});
    }

    void intOrNull_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("sentinel");
        QTest::addColumn<QString>("text");
        // A value equal to the sentinel gives NULL; any other value is written in plain decimal.
        QTest::newRow("sentinel") << -1 << -1 << "NULL";
        QTest::newRow("negative") << -5 << -1 << "-5";
        QTest::newRow("zero") << 0 << -1 << "0";
        // With a sentinel of 0, zero itself becomes NULL.
        QTest::newRow("zero sentinel") << 0 << 0 << "NULL";
        QTest::newRow("no separators") << 1234567 << -1 << "1234567";
        // The int limits come out in full, with no group separators or exponent.
        QTest::newRow("largest") << std::numeric_limits<int>::max() << -1 << "2147483647";
        QTest::newRow("smallest") << std::numeric_limits<int>::min() << -1 << "-2147483648";
    }
    void intOrNull() {
        QFETCH(int, value);
        QFETCH(int, sentinel);
        QFETCH(QString, text);
        QCOMPARE(SQLText::IntOrNull(value, sentinel), text);
    }

    void floatOrNull_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("sentinel");
        QTest::addColumn<QString>("text");
        QTest::newRow("julian day") << 2460310.5 << 0.0 << "2460310.5";
        QTest::newRow("sentinel") << 0.0 << 0.0 << "NULL";
        // The sentinel test is plain equality, so any value, not just zero, can stand for NULL.
        QTest::newRow("equal to other sentinel") << 2460310.5 << 2460310.5 << "NULL";
        QTest::newRow("whole") << 4.0 << 0.0 << "4";
        QTest::newRow("negative") << -1.25 << 0.0 << "-1.25";
        QTest::newRow("no separators") << 1234567.891 << -1.0 << "1234567.891";
        QTest::newRow("fifteen digits") << 123456789012345.0 << 0.0 << "123456789012345";
        // In double arithmetic, 0.1 + 0.2 is slightly above 0.3. The expected "0.3" shows the
        // output is rounded to fifteen significant digits, which hides that error.
        QTest::newRow("rounded to fifteen") << 0.1 + 0.2 << 0.0 << "0.3";
    }
    void floatOrNull() {
        QFETCH(double, value);
        QFETCH(double, sentinel);
        QFETCH(QString, text);
        QCOMPARE(SQLText::FloatOrNull(value, sentinel), text);
    }

    // German writes 2.460.310,5; the SQL text must not follow it.
    void realNumbersIgnoreCommaLocale() {
        // The default locale is restored before any QCOMPARE. A failing compare returns from the
        // slot and would otherwise leave German as the default for later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString number = SQLText::FloatOrNull(2460310.5, 0);
        // 13:00 on 1 Jan 2024 still gives that day's midnight Julian date.
        const QString date = SQLText::DateOrNull(DateTime(2024, 1, 1, 13));
        const QString separator = QLocale().decimalPoint();
        QLocale::setDefault(previous);
        // This confirms the switch took effect, so the other two checks really ran under a decimal
        // comma.
        QCOMPARE(separator, QStringLiteral(","));
        QCOMPARE(number, QStringLiteral("2460310.5"));
        QCOMPARE(date, QStringLiteral("2460310.5"));
    }

    void commaToPoint_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        const auto row = [](const char* name, const char* text, const char* result) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(result);
        };
        row("decimal comma", "4,5", "4.5");
        // Every comma is replaced, not just the first one.
        row("every comma", "1,2,3", "1.2.3");
        row("point kept", "4.5", "4.5");
        row("empty", "", "");
    }
    void commaToPoint() {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(SQLText::CommaToPoint(text), result);
    }

    void julianDayNumber_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("number");
        // Julian day numbers are whole and counted from noon, so 1 Jan 2024 is 2460311, one more
        // than the 2460310.5 of its midnight.
        QTest::newRow("1 Jan 2024") << QDate(2024, 1, 1) << 2460311;
        QTest::newRow("J2000") << QDate(2000, 1, 1) << 2451545;
        QTest::newRow("Gregorian reform") << QDate(1582, 10, 15) << 2299161;
        // 29 Feb and 1 Mar differ by exactly one, so the leap day is counted once.
        QTest::newRow("29 Feb 2024") << QDate(2024, 2, 29) << 2460370;
        QTest::newRow("1 Mar 2024") << QDate(2024, 3, 1) << 2460371;
        QTest::newRow("first year") << QDate(1, 1, 1) << 1721426;
        QTest::newRow("last year") << QDate(9999, 12, 31) << 5373484;
    }
    void julianDayNumber() {
        QFETCH(QDate, date);
        QFETCH(int, number);
        QCOMPARE(SQLText::JulianDayNumber(date.year(), date.month(), date.day()), number);
    }

    // QDate counts Julian days independently; the two must agree over the whole supported range.
    void julianDayNumberAgreesWithQDate() {
        // A 37-day step lands on every month and many day numbers over years 1 to 9999, about
        // 98,700 dates. The loop stops once the year passes 9999.
        for (QDate date(1, 1, 1); date.year() <= 9999; date = date.addDays(37)) {
            // The int is widened because toJulianDay returns qint64.
            QCOMPARE(qint64(SQLText::JulianDayNumber(date.year(), date.month(), date.day())), date.toJulianDay());
        }
    }

    void dateOrNull_data() {
        QTest::addColumn<double>("dateTime");
        QTest::addColumn<QString>("text");
        // DateOrNull maps a day count from 30 Dec 1899 to the Julian date of that day's midnight
        // and drops the time. For example, 45292 + 2415018.5 = 2460310.5.
        QTest::newRow("1 Jan 2024 midnight") << DateTime(2024, 1, 1) << "2460310.5";
        QTest::newRow("1 Jan 2024 noon") << DateTime(2024, 1, 1, 12) << "2460310.5";
        // One second before midnight still belongs to 1 Jan 2024.
        QTest::newRow("1 Jan 2024 last second") << DateTime(2024, 1, 1, 24 - 1 / 3600.0) << "2460310.5";
        QTest::newRow("28 Nov 2015 23:59") << DateTime(2015, 11, 28, 23 + 59 / 60.0) << "2457354.5";
        // Zero is a real date, 30 Dec 1899, and is not taken as a missing value.
        QTest::newRow("day zero is not NULL") << 0.0 << "2415018.5";
        // −1.25 falls on 29 Dec 1899, so the result is one day before day zero's 2415018.5.
        QTest::newRow("29 Dec 1899 06:00") << -1.25 << "2415017.5";
        QTest::newRow("first day") << DateTime(1, 1, 1) << "1721425.5";
    }
    void dateOrNull() {
        QFETCH(double, dateTime);
        QFETCH(QString, text);
        QCOMPARE(SQLText::DateOrNull(dateTime), text);
    }

    void julianDayOutsideDateRangeFails_data() {
        QTest::addColumn<double>("dateTime");
        // One day before 1 Jan of year 1, one day after 31 Dec 9999, a huge value and NaN each
        // make JulianDay throw EConvertError instead of returning a number.
        QTest::newRow("before year 1") << DateTime(1, 1, 1) - 1;
        QTest::newRow("after year 9999") << DateTime(9999, 12, 31) + 1;
        QTest::newRow("huge") << 1e300;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }
    void julianDayOutsideDateRangeFails() {
        QFETCH(double, dateTime);
        QVERIFY_THROWS_EXCEPTION(EConvertError, SQLText::JulianDay(dateTime));
    }

    void cutUtf8_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("result");
        QTest::newRow("fits") << "abc" << 3 << "abc";
        QTest::newRow("ascii cut") << "abc" << 2 << "ab";
        QTest::newRow("empty") << "" << 5 << "";
        QTest::newRow("nothing allowed") << "abc" << 0 << "";
        // ж takes two bytes, so a limit of 3 keeps one ж and drops the second one whole.
        QTest::newRow("two-byte letter not split") << "жж" << 3 << "ж";
        QTest::newRow("two-byte letters fit") << "жж" << 4 << "жж";
        QTest::newRow("three-byte sign not split") << "a€" << 3 << "a";
        // 😀 takes four UTF-8 bytes and two QChars, so with a limit of 4 only the "a" fits.
        QTest::newRow("surrogate pair not split") << "a😀" << 4 << "a";
        QTest::newRow("surrogate pair fits") << "a😀" << 5 << "a😀";
        QTest::newRow("255 with letter at the edge") << QString(254, u'a') + u"ж"_s << 255 << QString(254, u'a');
        // 200 letters are 400 bytes, and 255 / 2 rounds down to 127 whole letters, or 254 bytes.
        QTest::newRow("255 of cyrillic") << QString(200, QChar(0x436)) << 255 << QString(127, QChar(0x436));
    }
    void cutUtf8() {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(QString, result);
        const QString cut = SQLText::CutUtf8(text, maxBytes);
        QCOMPARE(cut, result);
        // Whatever the expected text, the cut never exceeds maxBytes.
        QVERIFY(cut.toUtf8().size() <= maxBytes);
    }

    // Bytes bound as they are must be what PlainText would have made of them; anything doubtful takes that way.
    void isPlainUtf8_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("plain");
        // Only well-formed UTF-8 without control characters, byte order marks or four-byte
        // sequences counts as plain.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("latin") << QByteArray("War and Peace") << true;
        QTest::newRow("cyrillic and yo") << QStringLiteral("Ёжик в тумане").toUtf8() << true;
        QTest::newRow("no-break space, euro, CJK") << QStringLiteral("a\u00a0€中").toUtf8() << true;
        QTest::newRow("tab") << QByteArray("a\tb") << false;
        QTest::newRow("NUL inside") << QByteArray("a\0b", 3) << false;
        QTest::newRow("DEL") << QByteArray("a\x7f") << false;
        QTest::newRow("C1 control") << QStringLiteral("x\u0085y").toUtf8() << false;
        QTest::newRow("invalid lead byte") << QByteArray("a\xff") << false;
        QTest::newRow("cut two-byte letter") << QStringLiteral("ж").toUtf8().left(1) << false;
        QTest::newRow("cut three-byte sign") << QStringLiteral("€").toUtf8().left(2) << false;
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf" "a") << false;
        // Valid UTF-8, yet it is reported as not plain, so such text goes through PlainText.
        QTest::newRow("emoji, taken the slow way") << QStringLiteral("😀").toUtf8() << false;
    }
    void isPlainUtf8() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, plain);
        QCOMPARE(SQLText::IsPlainUtf8(bytes), plain);
        // For every row accepted as plain, PlainText must give back exactly the same bytes.
        if (plain)
            QCOMPARE(SQLText::PlainText(QString::fromUtf8(bytes)).toUtf8(), bytes);
    }
};

// Adds the class to the test registry. The moc include supplies the Q_OBJECT code for a class
// defined in a .cpp file.
TOMELOG_REGISTER_TEST(TestSQLText)
#include "TestSQLText.moc"
