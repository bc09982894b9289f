/*
 * Builds a journal list window for the export tests. Static helpers fill the Authors, Books and
 * ReadList tables. The constructor opens a query that joins readings to books and authors, then
 * shows it in a named form through a grid. In that grid the date columns are formatted and the
 * rating column is marked as a number. The fill helpers must run before the window is built,
 * because the constructor opens the query once.
 */
#include "ExportWindow.h"

#include "output/DBGrid.h"
#include "storage/Connection.h"
#include "storage/TomeDate.h"

#include <QDate>
#include <QVBoxLayout>

namespace {

QString DateText(const QVariant& value) {
    // A NULL date gives an empty string, so a reading without a start or an end shows a blank
    // cell.
    return value.isNull() ? QString() : TTomeDate::JulianToText(value.toDouble());
}

QList<TGridColumn> Columns() {
    TGridColumn start = TGridColumn::Make(QStringLiteral("StartDate"), QStringLiteral("Начато"), 62, Qt::AlignHCenter);
    TGridColumn end = TGridColumn::Make(QStringLiteral("EndDate"), QStringLiteral("Закончено"), 87, Qt::AlignHCenter);
    // Both date columns share one text handler and one kind; the other columns keep what Make
    // gives them.
    start.GetText = end.GetText = DateText;
    start.Kind = end.Kind = TRowSource::TColumnKind::Date;
    TGridColumn rating = TGridColumn::Make(QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, Qt::AlignHCenter);
    rating.Kind = TRowSource::TColumnKind::Number;
    // The list order is the grid's column order: title, author, start, end, comment, and rating
    // last even though it is built earlier.
    return {TGridColumn::Make(QStringLiteral("Title"), QStringLiteral("Книга"), 200),
            TGridColumn::Make(QStringLiteral("Name"), QStringLiteral("Автор"), 150),
            start,
            end,
            TGridColumn::Make(QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109),
            rating};
}

} // namespace

double TExportWindow::Julian(int year, int month, int day) {
    // toJulianDay counts whole days; subtracting 0.5 moves to midnight, so 2024-01-01 becomes
    // 2460310.5.
    return double(QDate(year, month, day).toJulianDay()) - 0.5;
}

void TExportWindow::FillJournal(TConnection& db) {
    db.ExecuteDirect(QStringLiteral("INSERT INTO Authors (ROWID, LName, FName) VALUES (1, 'Толстой', 'Лев'), "
                                    "(2, 'Чехов', 'Антон'), (3, 'Гоголь', NULL)"));
    db.ExecuteDirect(QStringLiteral("INSERT INTO Books (ROWID, Title, AuthorID, Rating, Comment) VALUES "
                                    "(1, 'Война и мир', 1, '5', 'длинная'), (2, 'Палата № 6', 2, '4', NULL), "
                                    "(3, '<Шинель> & \"Нос\"', 3, 'нет', 'короткая')"));
    // Dates are written with one decimal ('f', 1) so the .5 survives in the SQL text.
    db.ExecuteDirect(QStringLiteral("INSERT INTO ReadList (BookID, StartDate, EndDate) VALUES (1, %1, %2), "
                                    "(2, %3, NULL), (3, NULL, NULL)")
                         .arg(Julian(2024, 1, 1), 0, 'f', 1)
                         .arg(Julian(2024, 2, 15), 0, 'f', 1)
                         .arg(Julian(2024, 3, 10), 0, 'f', 1));
}

void TExportWindow::FillNumbered(TConnection& db, int rows) {
    db.ExecuteDirect(QStringLiteral("INSERT INTO Authors (ROWID, LName) VALUES (1, 'Автор')"));
    // The recursive CTE counts from 1 to rows. Book i gets ROWID i, the title "Книга i" and the
    // rating i % 5 + 1, so ratings cycle 2, 3, 4, 5, 1 from i = 1.
    db.ExecuteDirect(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO Books (ROWID, Title, AuthorID, Rating) SELECT i, 'Книга ' || i, 1, "
                                    "i % 5 + 1 FROM n")
                         .arg(rows));
    // Every book gets one reading that starts ROWID days after 2000-01-01, so start dates rise
    // with the row number.
    db.ExecuteDirect(QStringLiteral("INSERT INTO ReadList (BookID, StartDate) SELECT ROWID, %1 + ROWID FROM Books")
                         .arg(Julian(2000, 1, 1), 0, 'f', 1));
}

TExportWindow::TExportWindow(TConnection& db, const QString& formName, const QString& where, const QString& order)
    : Query(db) {
    // RTRIM drops the trailing blank left when FName is NULL, so Гоголь shows as "Гоголь" without
    // a space.
    Query.SetSQL(QStringLiteral("SELECT Title, RTRIM(LName || ' ' || Coalesce(FName, '')) AS Name, StartDate, "
                                "EndDate, Comment, Rating FROM ReadList LEFT JOIN Books ON ReadList.BookID = "
                                "Books.ROWID LEFT JOIN Authors ON Books.AuthorID = Authors.ROWID %1 ORDER BY %2")
                     .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where, order));
    Query.Open();
    Form.setObjectName(formName);
    Form.resize(800, 300);
    Grid = new TDBGrid(&Form);
    Grid->setObjectName(QStringLiteral("ListGd"));
    auto* layout = new QVBoxLayout(&Form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    // Auto-sizing is turned off so the fixed widths from Columns stay as set.
    Grid->SetAutoSizeColumns(false);
    Grid->SetColumns(Columns());
    Grid->SetDataSet(&Query);
    Form.show();
}
