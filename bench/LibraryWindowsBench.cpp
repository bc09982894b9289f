// The authors and library windows on a large library: opening them, and the re-query that every keystroke in
// a filter field runs, beside the sqlite3 shell running the same SELECT.
#include "BenchTools.h"
#include "library/AuthorsFm.h"
#include "library/BooksFm.h"
#include "library/LibraryFilter.h"
#include "library/LibraryQueries.h"
#include "output/AuthorBox.h"
#include "output/DBGrid.h"
#include "output/FilterEdit.h"
#include "shell/DataFolder.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

void Settle() {
    QApplication::processEvents();
}

struct Typing {
    double Median = 0;
    double Worst = 0;
    int Rows = 0;
    QString WorstSQL;
};

// Types the word one letter at a time, runs times over, timing each keystroke's filter and paint. The SQL kept for
// the worst is the builder's whole SELECT with its WHERE, which the window may have answered from the rows read.
Typing TypeInto(int runs, const QString& word, const std::function<void(const QString&)>& setText,
                const std::function<void()>& clear, const TDataSet& query, const TSQLGen& builder) {
    Typing result;
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        clear();
        Settle();
        for (int length = 1; length <= word.size(); ++length) {
            const double ms = BenchTools::MedianMs(1, [&] {
                setText(word.left(length));
                Settle();
            });
            times << ms;
            if (ms > result.Worst) {
                result.Worst = ms;
                result.WorstSQL = builder.GetSQL();
                result.Rows = query.RecordCount();
            }
        }
    }
    std::sort(times.begin(), times.end());
    result.Median = times.at(times.size() / 2);
    return result;
}

double DataLayerMs(int runs, TConnection& db, const QString& sql) {
    TDataSet plain(db);
    plain.SetSQL(sql);
    return BenchTools::MedianMs(runs, [&] {
        plain.Close();
        plain.Open();
    });
}

void Report(const char* what, const Typing& typing, int runs, TConnection& db, const QString& file) {
    std::printf("  %s: per keystroke median %.1f ms, worst %.1f ms (%d rows)\n", what, typing.Median, typing.Worst,
                typing.Rows);
    std::printf("    that worst SELECT alone: data layer %.1f ms, sqlite3 shell %.1f ms\n",
                DataLayerMs(runs, db, typing.WorstSQL), BenchTools::ShellMedianMs(runs, file, typing.WorstSQL));
}

// Clicks the column's title until its sort arrow shows the wanted state (0 ascending, 1 descending, -1 none).
void ClickTo(TDBGrid& grid, int column, int image) {
    while (grid.Column(column).TitleImage != image) {
        emit grid.TitleClick(column);
        Settle();
    }
}

// The slowest of runs clicks that bring the column to the wanted arrow from the state before it.
double SlowestClickTo(int runs, TDBGrid& grid, int column, int before, int image) {
    double slowest = 0;
    for (int run = 0; run < runs; ++run) {
        ClickTo(grid, column, before);
        slowest = std::max(slowest, BenchTools::MedianMs(1, [&] {
                               emit grid.TitleClick(column);
                               Settle();
                           }));
        if (grid.Column(column).TitleImage != image)
            std::fprintf(stderr, "the column did not sort to %d\n", image);
    }
    return slowest;
}

// The text as SQLite would sort it: the query's text with the ORDER BY the builder gives the title sort.
QString SortedByTitle(const QString& sql) {
    return sql.contains(QStringLiteral("ORDER BY")) ? sql : sql + QStringLiteral("ORDER BY lower(Title) ASC");
}

struct Fresh {
    double Click = 0;
    // The processor time of the slowest click: the machine is shared.
    double Processor = 0;
    double Rest = 0;
    // The window's SELECT with the ORDER BY of the click.
    QString SortedSQL;
};

// The slowest of runs first clicks on a column at once after the library opens, while the rest of the books are
// still to be read, and of the rest then read from the event loop and sorted behind the first screen.
Fresh FreshClick(int runs, TBooksFm& library, int column) {
    Fresh fresh;
    for (int run = 0; run < runs; ++run) {
        ClickTo(*library.LibraryGd, column, -1);
        library.hide();
        library.LibraryQr->Close();
        library.show();
        Settle();
        if (!library.LibraryQr->Reading())
            std::fprintf(stderr, "the library was read whole before the click\n");
        const BenchTools::TTimes click = BenchTools::MedianTimes(1, [&] {
            emit library.LibraryGd->TitleClick(column);
            Settle();
        });
        if (click.Wall > fresh.Click) {
            fresh.Click = click.Wall;
            fresh.Processor = click.Processor;
        }
        fresh.SortedSQL = library.Builder().GetSQL();
        fresh.Rest = std::max(fresh.Rest, BenchTools::MedianMs(1, [&] {
                                  while (library.LibraryQr->Reading())
                                      QApplication::processEvents();
                              }));
    }
    // Left unsorted, so that the next opening reads in steps again.
    ClickTo(*library.LibraryGd, column, -1);
    return fresh;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    // The windows keep their column layout beside the program; here that is a throwaway folder.
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    DataFolder::SetExecutableFolderForTests(folder.path());
    QDir::setCurrent(folder.filePath(QStringLiteral("Data")));
    TDM dm;
    dm.DB.SetDatabaseName(file);
    DBOperations::OpenDatabase();

    TAuthorsFm authors;
    const double authorsOpen = BenchTools::MedianMs(runs, [&] {
        authors.hide();
        authors.AuthorsQr->Close();
        authors.show();
        Settle();
    });
    // Counted by SQL: the window still reads its rows in steps, so its count so far would say less.
    const int authorCount =
        BenchTools::Scalar(dm.DB, QStringLiteral("SELECT count(*) FROM (%1)").arg(authors.AuthorsQr->SQL()));
    const QString authorsSQL = authors.AuthorsQr->SQL();
    const Typing authorsTyping = TypeInto(
        runs, QStringLiteral("Толстой"), [&](const QString& text) { authors.FilterEd->setText(text); },
        [&] { authors.FilterEd->clear(); }, *authors.AuthorsQr, authors.Builder());

    TBooksFm library;
    library.resize(938, 573);
    const double libraryOpen = BenchTools::MedianMs(runs, [&] {
        library.hide();
        library.LibraryQr->Close();
        library.show();
        Settle();
    });
    const int bookCount =
        BenchTools::Scalar(dm.DB, QStringLiteral("SELECT count(*) FROM (%1)").arg(library.LibraryQr->SQL()));
    // Coming back to the window with nothing changed: the author box is refilled, the books are not re-read.
    const double libraryActivation = BenchTools::MedianMs(runs, [&] {
        QApplication::setActiveWindow(nullptr);
        Settle();
        QApplication::setActiveWindow(&library);
        Settle();
    });
    const QString librarySQL = library.LibraryQr->SQL();
    const Typing titleTyping = TypeInto(
        runs, QStringLiteral("Война"), [&](const QString& text) { library.FilterPl->BookEd->setText(text); },
        [&] { library.FilterPl->BookEd->clear(); }, *library.LibraryQr, library.Builder());
    library.FilterPl->BookEd->clear();
    const Typing authorTyping = TypeInto(
        runs, QStringLiteral("Толстой"), [&](const QString& text) { library.FilterPl->AuthorCmb->setEditText(text); },
        [&] { library.FilterPl->AuthorCmb->setEditText(QString()); }, *library.LibraryQr, library.Builder());

    library.FilterPl->AuthorCmb->setEditText(QString());
    Settle();
    int titleColumn = 0;
    while (library.LibraryGd->Column(titleColumn).FieldName != QLatin1String("Title"))
        ++titleColumn;
    // The first click at once after opening, while the rest of the books are still to be read.
    // The rest then joins behind the first screen from the event loop, timed on its own.
    const Fresh freshTitle = FreshClick(runs, library, titleColumn);
    const double freshAscending = freshTitle.Click;
    const double freshRest = freshTitle.Rest;
    int nameColumn = 0;
    while (library.LibraryGd->Column(nameColumn).FieldName != QLatin1String("Name"))
        ++nameColumn;
    const Fresh freshName = FreshClick(runs, library, nameColumn);
    // The same without the author's name looked up, as the window read it before.
    library.LibraryQr->SetSortLookups({});
    const Fresh freshNameWithout = FreshClick(runs, library, nameColumn);
    library.LibraryQr->SetSortLookups(LibrarySortLookups());
    const QString unsortedSQL = library.LibraryQr->SQL();
    ClickTo(*library.LibraryGd, titleColumn, -1);
    const double sortAscending = SlowestClickTo(runs, *library.LibraryGd, titleColumn, -1, 0);
    const double sortDescending = SlowestClickTo(runs, *library.LibraryGd, titleColumn, 0, 1);
    ClickTo(*library.LibraryGd, titleColumn, 0);
    const QString sortedSQL = SortedByTitle(library.LibraryQr->SQL());
    Typing sortedTyping = TypeInto(
        runs, QStringLiteral("Война"), [&](const QString& text) { library.FilterPl->BookEd->setText(text); },
        [&] { library.FilterPl->BookEd->clear(); }, *library.LibraryQr, library.Builder());
    sortedTyping.WorstSQL = SortedByTitle(sortedTyping.WorstSQL);
    library.FilterPl->BookEd->clear();
    ClickTo(*library.LibraryGd, titleColumn, -1);

    std::printf("load average: %s\n", qPrintable(BenchTools::LoadAverage()));
    // The same window with every detail column shown, as a reader who keeps a catalogue would have it.
    library.FilterPl->AuthorCmb->setEditText(QString());
    for (int column = 0; column < library.LibraryGd->ColumnCount(); ++column)
        library.LibraryGd->SetColumnVisible(column, true);
    const double detailsOpen = BenchTools::MedianMs(runs, [&] {
        library.hide();
        library.LibraryQr->Close();
        library.show();
        Settle();
    });
    const QString detailsSQL = library.LibraryQr->SQL();
    const Typing detailsTitleTyping = TypeInto(
        runs, QStringLiteral("Война"), [&](const QString& text) { library.FilterPl->BookEd->setText(text); },
        [&] { library.FilterPl->BookEd->clear(); }, *library.LibraryQr, library.Builder());
    const Typing isbnTyping = TypeInto(
        runs, QStringLiteral("978-0-00-00123"), [&](const QString& text) { library.FilterPl->BookEd->setText(text); },
        [&] { library.FilterPl->BookEd->clear(); }, *library.LibraryQr, library.Builder());
    library.FilterPl->BookEd->clear();

    std::printf("authors window on %d authors, library window on %d books (median of %d runs)\n", authorCount,
                bookCount, runs);
    std::printf("  authors list opening (query + paint): %.1f ms; the same SELECT: data layer %.1f ms, sqlite3 shell "
                "%.1f ms\n",
                authorsOpen, DataLayerMs(runs, dm.DB, authorsSQL), BenchTools::ShellMedianMs(runs, file, authorsSQL));
    Report("authors filter, typing \"Толстой\"", authorsTyping, runs, dm.DB, file);
    std::printf("  library opening (query + author box + paint): %.1f ms; the SELECT: data layer %.1f ms, sqlite3 "
                "shell %.1f ms\n",
                libraryOpen, DataLayerMs(runs, dm.DB, librarySQL), BenchTools::ShellMedianMs(runs, file, librarySQL));
    std::printf("  library activation with nothing changed: %.1f ms\n", libraryActivation);
    Report("library title filter, typing \"Война\"", titleTyping, runs, dm.DB, file);
    Report("library author filter, typing \"Толстой\"", authorTyping, runs, dm.DB, file);
    std::printf(
        "  library title click to ascending %.1f ms, to descending %.1f ms (slowest of %d); floor: sqlite3 shell "
        "with LIMIT 256 %.1f ms\n",
        sortAscending, sortDescending, runs,
        BenchTools::ShellMedianMs(runs, file, sortedSQL + QStringLiteral(" LIMIT 256")));
    std::printf("  library title click to ascending at once after opening %.1f ms (slowest of %d); floors: sqlite3 "
                "shell with LIMIT 256 %.1f ms, SQLite stepping every unsorted row %.1f ms\n",
                freshAscending, runs, BenchTools::ShellMedianMs(runs, file, sortedSQL + QStringLiteral(" LIMIT 256")),
                BenchTools::SQLiteSteppingMs(runs, file, unsortedSQL));
    std::printf(
        "    then the rest read from the event loop and sorted behind the first screen: %.1f ms (slowest of %d)\n",
        freshRest, runs);
    std::printf("  library name click to ascending at once after opening: %.1f ms (processor %.1f ms) by the names "
                "looked up, %.1f ms (processor %.1f ms) without (slowest of %d)\n",
                freshName.Click, freshName.Processor, freshNameWithout.Click, freshNameWithout.Processor, runs);
    std::printf("    floors: sqlite3 shell ORDER BY lower(Name) LIMIT 256 %.1f ms, SQLite stepping every unsorted row "
                "%.1f ms\n",
                BenchTools::ShellMedianMs(runs, file, freshName.SortedSQL + QStringLiteral(" LIMIT 256")),
                BenchTools::SQLiteSteppingMs(runs, file, unsortedSQL));
    std::printf("    then the rest read and sorted behind the first screen: %.1f ms\n", freshName.Rest);
    Report("library title filter with the titles sorted, typing \"Война\"", sortedTyping, runs, dm.DB, file);
    std::printf("  library with the detail columns shown, opening: %.1f ms; the SELECT: data layer %.1f ms, sqlite3 "
                "shell %.1f ms\n",
                detailsOpen, DataLayerMs(runs, dm.DB, detailsSQL), BenchTools::ShellMedianMs(runs, file, detailsSQL));
    Report("details shown, title filter, typing \"Война\"", detailsTitleTyping, runs, dm.DB, file);
    Report("details shown, ISBN typed with hyphens \"978-0-00-00123\"", isbnTyping, runs, dm.DB, file);
    std::printf("  peak resident memory: %.1f MiB\n", BenchTools::PeakResidentMiB());
    return 0;
}
