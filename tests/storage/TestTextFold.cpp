/*
 * Checks the connection's own LIKE and lower(): case folding across alphabets with ё taken as е,
 * wildcards counted in characters rather than bytes, ESCAPE handling, and bytes that are not
 * UTF-8, which are kept and match only themselves. Most statements go through RunOnConnection,
 * which binds raw bytes so malformed text reaches SQLite unchanged and reads each result back as
 * raw bytes. Outcome then turns that result into "1", "0", "<null>" or the error text. Further
 * tests check the pattern-length limit, the refusal of lower() in an index, TextFold::Fold
 * agreeing with the database, and the order TSQLGen's sort gives to mixed titles.
 */
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/SQLGen.h"
#include "storage/TextFold.h"
#include "storage/TomeError.h"

#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// What a statement of one row and one column gave: the bytes of its value, "<null>" for NULL, or the error.
struct TResult {
    // Set from the column type, so a NULL result is told apart from an empty text.
    bool Null = false;
    QByteArray Bytes;
    QString Error;
};

// Runs sql on the program's connection with the texts bound as raw bytes (so tests can hand it text that is no
// UTF-8, as another program may have stored); a null QByteArray binds NULL.
TResult RunOnConnection(TConnection& db, const char* sql, const QList<QByteArray>& texts) {
    TResult result;
    sqlite3_stmt* stmt = nullptr;
    // A statement that fails to prepare reports SQLite's message and is never stepped.
    if (sqlite3_prepare_v2(db.Handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        result.Error = QString::fromUtf8(sqlite3_errmsg(db.Handle()));
        return result;
    }
    for (int i = 0; i < texts.size(); ++i) {
        // isNull, not isEmpty, picks NULL: QByteArray("") binds an empty text, which the "empty
        // pattern" and "empty escape" rows rely on.
        if (texts[i].isNull())
            sqlite3_bind_null(stmt, i + 1);
        else
            sqlite3_bind_text(stmt, i + 1, texts[i].constData(), int(texts[i].size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        result.Null = sqlite3_column_type(stmt, 0) == SQLITE_NULL;
        // Read as a blob, the value's bytes come back unconverted, so stray bytes and folded
        // output are compared byte for byte; an integer result such as a LIKE's comes back as its
        // text "1" or "0".
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        result.Bytes = QByteArray(bytes, sqlite3_column_bytes(stmt, 0));
    } else {
        // Errors raised while running, such as a bad ESCAPE or an over-long pattern, show up here,
        // at the step rather than at prepare.
        result.Error = QString::fromUtf8(sqlite3_errmsg(db.Handle()));
    }
    sqlite3_finalize(stmt);
    return result;
}

// The first column of every row.
QStringList Rows(TConnection& db, const QString& sql) {
    // Reads through the program's data set, so sortOrder sees rows in the order the generated SQL
    // gives.
    TDataSet query(db);
    query.SetSQL(sql);
    query.Open();
    QStringList rows;
    for (int row = 0; row < query.RecordCount(); ++row)
        rows << query.Text(row, 0);
    return rows;
}

// "1", "0" or "<null>" for a LIKE, or the error text.
QString Outcome(const TResult& result) {
    // An error takes precedence over any value, so failing rows compare on the message alone.
    if (!result.Error.isEmpty())
        return QStringLiteral("<error> ") + result.Error;
    return result.Null ? QStringLiteral("<null>") : QString::fromLatin1(result.Bytes);
}

// "Толстой" as a program writing Windows-1251 stores it: no UTF-8 at all.
const QByteArray Cp1251Tolstoy("\xD2\xEE\xEB\xF1\xF2\xEE\xE9");

} // namespace

// The connection's LIKE and lower() ignore the case of every alphabet and take "ё" for "е"; sorting by the
// lower-case form then follows the alphabet. The Qt-side folding gives the same text.
class TestTextFold : public QObject {
    Q_OBJECT

private slots:
    void like_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QString>("matches");
        QTest::newRow("Cyrillic lower finds capital") << QByteArray("Толстой") << QByteArray("толстой") << "1";
        QTest::newRow("Cyrillic upper finds capital") << QByteArray("Толстой") << QByteArray("ТОЛСТОЙ") << "1";
        QTest::newRow("Cyrillic substring") << QByteArray("Толстой Лев") << QByteArray("%толстой%") << "1";
        QTest::newRow("е finds ё") << QByteArray("Фёдоров") << QByteArray("федоров") << "1";
        QTest::newRow("ё finds е") << QByteArray("Федоров") << QByteArray("%фЁдор%") << "1";
        QTest::newRow("Ё capital") << QByteArray("ЁЖ") << QByteArray("еж") << "1";
        QTest::newRow("other letters stay apart") << QByteArray("Иван") << QByteArray("йван") << "0";
        QTest::newRow("Latin") << QByteArray("Tolkien") << QByteArray("%TOLK%") << "1";
        QTest::newRow("mixed scripts") << QByteArray("Война и мир (War and Peace)") << QByteArray("%МИР (war A%")
                                       << "1";
        QTest::newRow("Latin c is not Cyrillic с") << QByteArray("cat") << QByteArray("сat") << "0";
        QTest::newRow("Greek") << QByteArray("ΑΘΗΝΑ") << QByteArray("αθηνα") << "1";
        QTest::newRow("three-byte capital ẞ") << QByteArray("STRAẞE") << QByteArray("straße") << "1";
        // ß folds to nothing longer, so "Straße" (six letters) cannot match "STRASSE" (seven).
        QTest::newRow("simple folding only: ß is not ss") << QByteArray("Straße") << QByteArray("STRASSE") << "0";
        QTest::newRow("_ is one Cyrillic letter") << QByteArray("Кот") << QByteArray("к_т") << "1";
        QTest::newRow("_ needs a letter") << QByteArray("Кт") << QByteArray("к_т") << "0";
        // "Кот" is three letters but six bytes; two underscores match neither count, so the result
        // is 0.
        QTest::newRow("_ counts letters, not bytes") << QByteArray("Кот") << QByteArray("__") << "0";
        QTest::newRow("% typed by the user is a wildcard") << QByteArray("100 правд") << QByteArray("%100%%") << "1";
        QTest::newRow("% in the middle") << QByteArray("Анна Каренина") << QByteArray("а%КАР%на") << "1";
        QTest::newRow("% needs its neighbours") << QByteArray("Анна Каренина") << QByteArray("а%кор%") << "0";
        // After the first "а" fails to be followed by "б", the match must resume from the next
        // letter to find "аб" at the end.
        QTest::newRow("backtracking after a near match") << QByteArray("ааб") << QByteArray("%аб") << "1";
        QTest::newRow("empty pattern, empty text") << QByteArray("") << QByteArray("") << "1";
        QTest::newRow("empty pattern, some text") << QByteArray("Кот") << QByteArray("") << "0";
        // Each % may match nothing, so an empty filter still keeps empty texts.
        QTest::newRow("filter of nothing typed") << QByteArray("") << QByteArray("%%") << "1";
        QTest::newRow("emoji inside") << QByteArray("Книга 📚 о книгах") << QByteArray("%📚 О%") << "1";
        QTest::newRow("emoji is one character") << QByteArray("📚") << QByteArray("_") << "1";
        QTest::newRow("emoji is not two") << QByteArray("📚") << QByteArray("__") << "0";
        // Bytes that are not UTF-8 are never decoded into letters, so no Cyrillic pattern reaches
        // them.
        QTest::newRow("Windows-1251 bytes never match letters") << Cp1251Tolstoy << QByteArray("%толстой%") << "0";
        QTest::newRow("Windows-1251 bytes under %") << Cp1251Tolstoy << QByteArray("%") << "1";
        // Each of the seven stray bytes counts as one character, so seven underscores match
        // exactly.
        QTest::newRow("a stray byte is one character") << Cp1251Tolstoy << QByteArray("_______") << "1";
        QTest::newRow("a stray byte matches itself") << Cp1251Tolstoy << Cp1251Tolstoy << "1";
        // Two different stray bytes are compared as they are, with no case folding, and so do not
        // match.
        QTest::newRow("stray bytes are not folded") << QByteArray("\xF2") << QByteArray("\xD2") << "0";
        QTest::newRow("cut-short letter") << QByteArray("\xD0") << QByteArray("д") << "0";
        QTest::newRow("overlong A is not a") << QByteArray("\xC1\x81") << QByteArray("a") << "0";
        // The three bytes are not taken as one character; as three stray bytes they cannot match a
        // single underscore.
        QTest::newRow("encoded surrogate is not a letter") << QByteArray("\xED\xA0\x80") << QByteArray("_") << "0";
        QTest::newRow("stray byte in the pattern") << QByteArray("Кот") << QByteArray("\xD0%") << "0";
        // A NULL operand makes the LIKE NULL, not false.
        QTest::newRow("NULL text") << QByteArray() << QByteArray("%") << "<null>";
        QTest::newRow("NULL pattern") << QByteArray("Кот") << QByteArray() << "<null>";
    }
    void like() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, pattern);
        QFETCH(QString, matches);
        TTempDatabase db;
        QCOMPARE(Outcome(RunOnConnection(db.DB(), "SELECT ?1 LIKE ?2", {text, pattern})), matches);
        // NOT LIKE goes through the same function.
        if (matches != QLatin1String("<null>"))
            QCOMPARE(Outcome(RunOnConnection(db.DB(), "SELECT ?1 NOT LIKE ?2", {text, pattern})),
                     matches == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
    }

    void likeEscape_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("escape");
        QTest::addColumn<QString>("matches");
        QTest::newRow("escaped %") << QByteArray("100% правды") << QByteArray("100\\%%") << QByteArray("\\") << "1";
        QTest::newRow("escaped % is plain")
            << QByteArray("100 правды") << QByteArray("100\\%%") << QByteArray("\\") << "0";
        QTest::newRow("escaped _ is plain") << QByteArray("a-b") << QByteArray("a\\_b") << QByteArray("\\") << "0";
        // Escaping only makes a character literal; "!е" still matches "Ё" after folding.
        QTest::newRow("escaped letter still folds") << QByteArray("Ёж") << QByteArray("!е!ж") << QByteArray("!") << "1";
        // The escape may be any single character, even a two-byte Cyrillic letter.
        QTest::newRow("Cyrillic escape") << QByteArray("50%") << QByteArray("50ж%") << QByteArray("ж") << "1";
        // An escape with nothing after it leaves the pattern unmatched rather than raising an
        // error.
        QTest::newRow("escape at the end") << QByteArray("abc\\") << QByteArray("abc\\") << QByteArray("\\") << "0";
        QTest::newRow("NULL escape") << QByteArray("abc") << QByteArray("abc") << QByteArray() << "<null>";
        // The escape is counted in characters: two letters fail with SQLite's message, and so does
        // an empty escape.
        QTest::newRow("two characters") << QByteArray("abc") << QByteArray("abc") << QByteArray("ab")
                                        << "<error> ESCAPE expression must be a single character";
        QTest::newRow("empty escape") << QByteArray("abc") << QByteArray("abc") << QByteArray("")
                                      << "<error> ESCAPE expression must be a single character";
    }
    void likeEscape() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, escape);
        QFETCH(QString, matches);
        TTempDatabase db;
        QCOMPARE(Outcome(RunOnConnection(db.DB(), "SELECT ?1 LIKE ?2 ESCAPE ?3", {text, pattern, escape})), matches);
    }

    // The pattern is kept while a statement runs: every row must still be matched against its own text.
    void likeOverManyRows() {
        TTempDatabase db;
        db.DB().ExecuteScript(QStringLiteral("CREATE TEMP TABLE t (x TEXT);"
                                             "INSERT INTO t VALUES ('Толстой'), ('толстая'), ('Достоевский'),"
                                             " ('ТОЛСТОВКА'), (NULL), ('Тёлстой');"));
        // "Тёлстой" is missing because its ё folds to е, while the pattern needs о after т.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT group_concat(x, ',') FROM t WHERE x LIKE '%толст%'")).toString(),
                 QStringLiteral("Толстой,толстая,ТОЛСТОВКА"));
        // The single "_" matches both о and ё, so both spellings are returned and "толстая" is
        // not.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT group_concat(x, ',') FROM t WHERE x LIKE 'т_лстой'")).toString(),
                 QStringLiteral("Толстой,Тёлстой"));
    }

    void likeRefusesOverlongPattern() {
        TTempDatabase db;
        // The limit is lowered to 10 bytes, so a pattern of eleven % signs is refused before any
        // matching.
        sqlite3_limit(db.DB().Handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 10);
        QCOMPARE(Outcome(RunOnConnection(db.DB(), "SELECT 'a' LIKE ?1", {QByteArray(11, '%')})),
                 QStringLiteral("<error> LIKE or GLOB pattern too complex"));
    }

    void lower_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("folded");
        QTest::newRow("Ё of the console") << QByteArray("Ёж") << QByteArray("еж");
        QTest::newRow("Cyrillic capitals") << QByteArray("ТОЛСТОЙ Лев") << QByteArray("толстой лев");
        QTest::newRow("Cyrillic supplement") << QByteArray("ЄІЇЎ") << QByteArray("єіїў");
        QTest::newRow("Latin") << QByteArray("War AND Peace") << QByteArray("war and peace");
        QTest::newRow("Latin-1") << QByteArray("ÉCOLE") << QByteArray("école");
        // The Kelvin sign is a capital whose lower case is the Latin k.
        QTest::newRow("Kelvin sign folds to k") << QByteArray("\u212A") << QByteArray("k");
        // Ⱥ takes two bytes in UTF-8 and ⱥ three, so the folded text is longer than the input and
        // the output buffer must be able to grow.
        QTest::newRow("folding that grows: Ⱥ") << QByteArray("ȺȺ") << QByteArray("ⱥⱥ");
        QTest::newRow("emoji and digits") << QByteArray("1984 📚") << QByteArray("1984 📚");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        // Stray bytes pass through unchanged while the letters around them still fold.
        QTest::newRow("stray bytes kept") << QByteArray("A\xFF\xD0Б") << QByteArray("a\xFF\xD0б");
        QTest::newRow("NULL") << QByteArray() << QByteArray();
    }
    void lower() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, folded);
        TTempDatabase db;
        const TResult result = RunOnConnection(db.DB(), "SELECT lower(?1)", {text});
        QVERIFY2(result.Error.isEmpty(), qPrintable(result.Error));
        // NULL must stay NULL, not become an empty text.
        QCOMPARE(result.Null, text.isNull());
        QCOMPARE(result.Bytes, folded);
        // The Qt side folds as the database does wherever the text is UTF-8.
        if (QString::fromUtf8(text).toUtf8() == text)
            QCOMPARE(TextFold::Fold(QString::fromUtf8(text)), QString::fromUtf8(folded));
    }

    // A folded value must never be stored where other readers would compute it with SQLite's own lower().
    void foldingIsRefusedInIndexes() {
        TTempDatabase db;
        // The refusal reaches the caller as an EDatabaseError thrown by ExecuteScript.
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError, db.DB().ExecuteScript(QStringLiteral("CREATE INDEX Books_Folded ON Books (lower(Title))")));
    }

    void sortOrder_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("ascending");
        QTest::newRow("case does not split the alphabet")
            << QStringList{u"банан"_s, u"Азбука"_s, u"Яма"_s, u"бабочка"_s, u"Дом"_s}
            << QStringList{u"Азбука"_s, u"бабочка"_s, u"банан"_s, u"Дом"_s, u"Яма"_s};
        // Folded, "ёж" becomes "еж", which sorts after "европа" (в before ж) and before "ежевика",
        // which it prefixes; "Ёлка" as "елка" follows at л.
        QTest::newRow("ё sorts with е") << QStringList{u"Жук"_s,    u"Ёлка"_s,    u"ёж"_s,
                                                       u"Европа"_s, u"Ежевика"_s, u"Дом"_s}
                                        << QStringList{u"Дом"_s,     u"Европа"_s, u"ёж"_s,
                                                       u"Ежевика"_s, u"Ёлка"_s,   u"Жук"_s};
        // After folding, order follows code points: digits, then Latin, where "zebra" precedes
        // "zoo" at e against o, then Cyrillic.
        QTest::newRow("digits, Latin, then Cyrillic")
            << QStringList{u"Яма"_s, u"zebra"_s, u"азбука"_s, u"1984"_s, u"Apple"_s, u"Zoo"_s}
            << QStringList{u"1984"_s, u"Apple"_s, u"zebra"_s, u"Zoo"_s, u"азбука"_s, u"Яма"_s};
    }
    void sortOrder() {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, ascending);
        TTempDatabase db;
        // Insert results are not checked; a missing row would show up as a different list below.
        for (const QString& title : std::as_const(titles))
            RunOnConnection(db.DB(), "INSERT INTO Books (Title) VALUES (?1)", {title.toUtf8()});
        TSQLGen builder(QStringLiteral("SELECT Title FROM Books"));
        // The first toggle sorts ascending and the second reverses it, so the same column serves
        // both checks.
        builder.ToggleSort(QStringLiteral("Title"));
        QCOMPARE(Rows(db.DB(), builder.GetSQL()), ascending);
        builder.ToggleSort(QStringLiteral("Title"));
        // Descending must be the exact reverse, since the titles here have no ties.
        QCOMPARE(Rows(db.DB(), builder.GetSQL()), QStringList(ascending.rbegin(), ascending.rend()));
    }
};

TOMELOG_REGISTER_TEST(TestTextFold)
#include "TestTextFold.moc"
