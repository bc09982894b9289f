/*
 * Builds test tables in a connection and reads ROWIDs back through data sets that read in steps.
 * Fill makes authors in A, a word pool in W and rows in T that take their title from W and their
 * other values from fixed cycles over the row number. Query, Ids and ReadIds then open those rows
 * and collect their ids in row order.
 */
#include "FoldedRows.h"

#include "storage/Connection.h"
#include "storage/DataSet.h"

using namespace Qt::StringLiterals;

namespace FoldedRows {

void Fill(TConnection& db, int rows, const QString& ratingColumn, const QString& lastWord) {
    // Dropping the tables first lets Fill run again on the same connection with another row count
    // or rating column.
    for (const char* table : {"T", "A", "W"})
        db.ExecuteDirect(u"DROP TABLE IF EXISTS "_s + QString::fromLatin1(table));
    db.ExecuteDirect(u"CREATE TABLE A (ROWID INTEGER PRIMARY KEY, Lname CHAR, Fname CHAR)"_s);
    db.ExecuteDirect(u"INSERT INTO A VALUES (1, 'Толстой', 'Лев'), (2, 'толстой', 'лев'), (3, 'Ёлкин', NULL), "
                     "(4, 'Елкин', 'Иван'), (5, 'Smith', 'John'), (6, 'ЯКОВЛЕВ', NULL)"_s);
    db.ExecuteDirect(
        u"CREATE TABLE T (ROWID INTEGER PRIMARY KEY, Title CHAR, Mixed, Num REAL, %1, AuthorID INTEGER)"_s.arg(
            ratingColumn));
    db.ExecuteDirect(u"CREATE TABLE W (N INTEGER PRIMARY KEY, Word)"_s);
    db.ExecuteDirect(
        u"INSERT INTO W (Word) VALUES ('Война и мир'), ('война и мир'), ('Война'), ('ВОЙНА И МИР, том 2'), "
        "('Ёж'), ('ёж'), ('Еж'), ('ежи'), (''), (NULL), ('Anna'), ('anna karenina'), ('Zebra'), "
        "('Ärger'), ('Яма'), ('яблоко'), ('Бесы'), ('бесы'), ('Idiot'), ('идиот'), (' пробел'), ('12'), "
        "('%1')"_s.arg(lastWord));
    // Row i takes word N = 1 + (i * 7) % 23 from the 23 words, so i = 1 gives word 8; as 7 and 23
    // share no factor, any 23 consecutive rows use each word once. AuthorID runs from 1 to 7,
    // while A holds ids 1 to 6.
    db.ExecuteDirect(u"WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                     "INSERT INTO T SELECT i, (SELECT Word FROM W WHERE N = 1 + i * 7 % 23), "
                     "CASE i % 5 WHEN 0 THEN i % 13 WHEN 1 THEN (i % 11) + 0.5 WHEN 2 THEN 'Текст ' || (i % 3) "
                     "WHEN 3 THEN NULL ELSE 2460000 + i % 4 END, "
                     "CASE WHEN i % 9 = 0 THEN NULL ELSE 2459000.5 + i % 17 END, "
                     "CASE WHEN i % 4 = 0 THEN NULL ELSE i % 6 END, "
                     "CASE WHEN i % 8 = 0 THEN NULL ELSE 1 + i % 7 END FROM k"_s.arg(rows));
    db.Commit();
}

std::unique_ptr<TDataSet> Query(TConnection& db, const QString& owner, const QString& sql) {
    auto q = std::make_unique<TDataSet>(db, owner);
    q->SetSQL(sql);
    q->SetReadInSteps(true);
    return q;
}

QList<qint64> Ids(const TDataSet& q) {
    QList<qint64> ids;
    const int column = q.FieldIndex(QStringLiteral("ROWID"));
    for (int row = 0; row < q.RecordCount(); ++row)
        ids << q.LargeInt(row, column);
    return ids;
}

QList<qint64> ReadIds(TConnection& db, const QString& owner, const QString& sql) {
    auto q = Query(db, owner, sql);
    // The data set reads in steps, so ReadAll follows Open before the ids are collected.
    q->Open();
    q->ReadAll();
    return Ids(*q);
}

} // namespace FoldedRows
