// The plans window on a large library: switching lists, a sort click, coming back to the window, and moving 1,000
// plans into the journal, beside the same statements in SQLite alone and in the sqlite3 shell.
#include "BenchTools.h"
#include "ProgramFolder.h"
#include "output/DBGrid.h"
#include "plans/WishListBox.h"
#include "plans/WishListFm.h"
#include "plans/WishListQueries.h"
#include "shell/DataFolder.h"
#include "shell/DialogService.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Plans selected and moved in each run; MoveScript writes one savepoint block for each of them.
constexpr int MovedPlans = 1000;

// Answers every question with "Дату окончания"; nothing else is asked here.
class TEndDateAnswers : public TDialogService {
public:
    // Any message counts as unexpected: it is printed and the run goes on.
    void Message(const QString&, const QString& text, Icon) override {
        std::printf("unexpected message: %s\n", qPrintable(text));
    }
    // Every question gets button index 1, the choice the class comment names.
    int Question(const QString&, const QString&, const QStringList&, int, int) override { return 1; }
    // The other dialogs come back empty: no text, no file, no colour chosen.
    std::optional<QString> TextPrompt(const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    TSaveAnswer SaveFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> Color(const QColor&, const QString&) override { return {}; }
};

// One pass of the event loop, so the paints and reads posted so far run; nothing posted later is
// waited for.
void Settle() {
    QApplication::processEvents();
}

// Spins the event loop until the dataset stops reading, so RecordCount afterwards counts every row
// of the query.
void ReadEverything(const TDataSet& query) {
    while (query.Reading())
        QApplication::processEvents();
}

struct Spread {
    double Median = 0;
    double Worst = 0;
};

// Expects a non-empty list; the median is the element at size/2 after sorting, so {3, 1, 2, 4}
// sorts to 1, 2, 3, 4 and gives median 3 and worst 4.
Spread SpreadOf(QList<double> times) {
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.last()};
}

// The index is set with signals blocked, so only the activated signal reaches the window, once, as
// a user's pick would.
void ChooseList(TWishListFm& window, int index) {
    {
        const QSignalBlocker quiet(window.WLNameCmb);
        window.WLNameCmb->setCurrentIndex(index);
    }
    emit window.WLNameCmb->activated(index);
}

// The statements the window runs for the move, as one shell script: each plan in its own savepoint inside one.
QString MoveScript(TDataSet& plans, const QString& end) {
    // One outer transaction and savepoint op1 around all the plans.
    QString script = QStringLiteral("BEGIN; SAVEPOINT op1;");
    // Column positions are looked up once; Value then reads each row by them, so the dataset must
    // already hold at least MovedPlans rows.
    const int id = plans.FieldIndex(QStringLiteral("ROWID"));
    const int book = plans.FieldIndex(QStringLiteral("BookID"));
    for (int row = 0; row < MovedPlans; ++row)
        script += QStringLiteral(" SAVEPOINT op2; INSERT INTO ReadList VALUES(%1,NULL,%2); DELETE FROM WishList WHERE "
                                 "ROWID = %3; RELEASE op2;")
                      .arg(plans.Value(row, book).toString(), end, plans.Value(row, id).toString());
    // Savepoint op1 is released before the commit, matching the order in which it was opened.
    return script + QStringLiteral(" RELEASE op1; COMMIT;");
}

// The shell on a fresh copy of the library each run; the copying is not timed.
double ShellOnCopyMs(int runs, const QString& original, const QString& sql) {
    // An empty result means no sqlite3 on the path, and -1 is what gets printed.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return -1;
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        // QFile::copy does not overwrite, so the last run's copy is removed first.
        QFile::remove(copy);
        QFile::copy(original, copy);
        // Only the shell process is timed; the copy above stays outside the timer.
        times << BenchTools::MedianMs(1, [&] {
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(shell, {QStringLiteral("-cmd"), QStringLiteral("PRAGMA cache_size = -65536"), copy, sql});
            process.waitForFinished(-1);
        });
    }
    return SpreadOf(times).Median;
}

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString file;
    int runs = 0;
    // On bad arguments the bench exits with code 2 before touching any file.
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    // The window keeps its column layout beside the program, and the moves change the file: both in a throwaway
    // folder.
    const TProgramFolder folder(file);
    const QString& work = folder.Database();
    TEndDateAnswers answers;
    // The window's dialogs go to the answers object until the instance is reset at the end.
    TDialogService::SetInstance(&answers);
    TDM dm;
    // The database name has to be set before the database is opened.
    dm.DB.SetDatabaseName(work);
    DBOperations::OpenDatabase();

    TWishListFm plans;
    // Opening is one show and one event pass, so rows read after that pass are not counted.
    const double opening = BenchTools::MedianMs(1, [&] {
        plans.show();
        Settle();
    });
    const QStringList names = plans.WLNameCmb->Names();
    const int total = BenchTools::Scalar(dm.DB, QStringLiteral("SELECT count(*) FROM WishList"));

    QList<double> firstScreen;
    QList<double> everyRow;
    int largest = 0;
    int largestIndex = 0;
    QString largestSQL;
    // Each run visits every list; firstScreen is the switch and one event pass, and everyRow adds
    // the time to read the rest of that list.
    for (int run = 0; run < runs; ++run) {
        for (int index = 0; index < names.size(); ++index) {
            firstScreen << BenchTools::MedianMs(1, [&] {
                ChooseList(plans, index);
                Settle();
            });
            everyRow << firstScreen.last() + BenchTools::MedianMs(1, [&] { ReadEverything(*plans.ListQr); });
            // The strict comparison keeps the first list of a tie; the largest list is found over
            // all runs.
            if (plans.ListQr->RecordCount() > largest) {
                largest = plans.ListQr->RecordCount();
                largestIndex = index;
                largestSQL = plans.ListQr->SQL();
            }
        }
    }
    const Spread switching = SpreadOf(firstScreen);
    const Spread switchingAll = SpreadOf(everyRow);

    // The whole largest list is read, so each sort click works on every row.
    ChooseList(plans, largestIndex);
    ReadEverything(*plans.ListQr);
    // A click to ascending and one to descending, each timed from the state before it; the click back to the
    // list's order is not timed.
    TDBGrid& grid = *plans.ListGd;
    // Clicks the first column's title until its image matches; with -1 the list's own order, 0
    // ascending and 1 descending, clickTo(image - 1) leaves the state one click before the timed
    // one.
    const auto clickTo = [&](int image) {
        while (grid.Column(0).TitleImage != image) {
            emit grid.horizontalHeader()->sectionClicked(0);
            ReadEverything(*plans.ListQr);
        }
    };
    QList<double> sortClicks;
    for (int run = 0; run < runs; ++run) {
        for (const int image : {0, 1}) {
            clickTo(image - 1);
            sortClicks << BenchTools::MedianMs(1, [&] {
                emit grid.horizontalHeader()->sectionClicked(0);
                ReadEverything(*plans.ListQr);
            });
            if (grid.Column(0).TitleImage != image)
                std::printf("the first column did not sort to %d\n", image);
        }
    }
    const Spread sorting = SpreadOf(sortClicks);
    // Read before clickTo(-1) brings the list back to its own order.
    const QString sortField = grid.Column(0).FieldName;
    clickTo(-1);
    // The query as the window sorts it, for the shell floor printed later.
    const QString sortedSQL = plans.ListQr->SQL() + QStringLiteral("ORDER BY lower(%1) ASC").arg(sortField);
    // A click at once after switching to the largest list, while its rest is still to be read: the slowest of
    // runs, as the window reads (SQLite sorting one list), and with the author's name looked up in every author,
    // which the window does not declare: it is no faster here.
    const auto freshClick = [&](const QString& field, bool lookups) {
        // The column whose field is named; the field must be one of the grid's columns.
        int column = 0;
        while (grid.Column(column).FieldName != field)
            ++column;
        // With lookups the author's name is sorted through the lookup; without, the sort lookups
        // are cleared.
        plans.ListQr->SetSortLookups(lookups ? std::vector<TSortLookup>{AuthorNameLookup(WishListAuthorName())}
                                             : std::vector<TSortLookup>());
        // The processor time beside the wall time of the slowest click: the machine is shared.
        BenchTools::TTimes slowest{0, 0};
        for (int run = 0; run < runs; ++run) {
            // Each run starts from the list's own order.
            while (grid.Column(column).TitleImage != -1) {
                emit grid.horizontalHeader()->sectionClicked(column);
                ReadEverything(*plans.ListQr);
            }
            // Switching away and back restarts the read of the largest list; the modulo wraps to
            // index 0 after the last list.
            ChooseList(plans, (largestIndex + 1) % int(names.size()));
            ReadEverything(*plans.ListQr);
            ChooseList(plans, largestIndex);
            Settle();
            // The click is meant to land while rows are still being read; a finished read is
            // reported but still timed.
            if (!plans.ListQr->Reading())
                std::fprintf(stderr, "the list was read whole before the click\n");
            // One timed click and one event pass, in wall and processor time.
            const BenchTools::TTimes click = BenchTools::MedianTimes(1, [&] {
                emit grid.horizontalHeader()->sectionClicked(column);
                Settle();
            });
            // The slowest run is chosen by wall time, and its processor time goes with it.
            if (click.Wall > slowest.Wall)
                slowest = click;
            ReadEverything(*plans.ListQr);
        }
        // The list's own order and empty lookups are restored, so later measurements see the
        // window as it reads.
        while (grid.Column(column).TitleImage != -1) {
            emit grid.horizontalHeader()->sectionClicked(column);
            ReadEverything(*plans.ListQr);
        }
        plans.ListQr->SetSortLookups({});
        return slowest;
    };
    // Each field is timed with the lookup first, then without.
    const QStringList freshFields = {QStringLiteral("Title"), QStringLiteral("Name")};
    QList<BenchTools::TTimes> freshByLookup;
    QList<BenchTools::TTimes> freshWithout;
    for (const QString& field : freshFields) {
        freshByLookup << freshClick(field, true);
        freshWithout << freshClick(field, false);
    }
    ChooseList(plans, largestIndex);
    ReadEverything(*plans.ListQr);
    // Deactivating and reactivating the window with no data changed measures what activation alone
    // costs.
    const double activation = BenchTools::MedianMs(runs, [&] {
        QApplication::setActiveWindow(nullptr);
        Settle();
        QApplication::setActiveWindow(&plans);
        Settle();
    });

    // The first 1,000 plans of the largest list, as the shell is to move them on a copy of the original file.
    ChooseList(plans, largestIndex);
    ReadEverything(*plans.ListQr);
    // SQLite's Julian day starts at noon, so midnight of today is the day number minus 0.5,
    // printed with one decimal: day 100 becomes "99.5".
    const QString today = QString::number(double(QDate::currentDate().toJulianDay()) - 0.5, 'f', 1);
    // Built before any move, so the shell moves the same first plans on a fresh copy of the
    // original file.
    const QString script = MoveScript(*plans.ListQr, today);
    QList<double> moves;
    // Each run takes MovedPlans plans out of the working copy, so the runs stop once the list
    // holds fewer.
    for (int run = 0; run < runs && plans.ListQr->RecordCount() >= MovedPlans; ++run) {
        // Journal count before the move, checked after it.
        const int journal = BenchTools::Scalar(dm.DB, QStringLiteral("SELECT count(*) FROM ReadList"));
        // The selection is cleared before the first MovedPlans rows are selected.
        plans.ListGd->ClearRowSelection();
        for (int row = 0; row < MovedPlans; ++row)
            plans.ListGd->SelectRow(row);
        moves << BenchTools::MedianMs(1, [&] {
            // The click asks the question that TEndDateAnswers answers.
            plans.ReadBtn->click();
            Settle();
        });
        ReadEverything(*plans.ListQr);
        // The journal must have grown by exactly MovedPlans rows.
        if (BenchTools::Scalar(dm.DB, QStringLiteral("SELECT count(*) FROM ReadList")) != journal + MovedPlans)
            std::printf("the move did not add %d journal entries\n", MovedPlans);
    }

    std::printf("plans window on %d plans in %lld lists (median of %d runs)\n", total, names.size(), runs);
    std::printf("  opening (names, first list, paint): %.1f ms\n", opening);
    std::printf("  switching lists: first screen median %.1f ms, worst %.1f ms; every row read median %.1f ms, worst "
                "%.1f ms\n",
                switching.Median, switching.Worst, switchingAll.Median, switchingAll.Worst);
    // The floors run on the original file, not on the changed working copy.
    std::printf("    the largest list's SELECT (%d rows): SQLite stepping %.1f ms, sqlite3 shell %.1f ms\n", largest,
                BenchTools::SQLiteSteppingMs(runs, file, largestSQL),
                BenchTools::ShellMedianMs(runs, file, largestSQL));
    std::printf("  sort click on the largest list, every row read: median %.1f ms, worst %.1f ms; floor: the sorted "
                "SELECT in the sqlite3 shell %.1f ms\n",
                sorting.Median, sorting.Worst, BenchTools::ShellMedianMs(runs, file, sortedSQL));
    for (qsizetype at = 0; at < freshFields.size(); ++at) {
        std::printf("  %s click at once after switching to the largest list: %.1f ms (processor %.1f ms) with the "
                    "author's name looked up, %.1f ms (processor %.1f ms) as the window reads (slowest of %d)\n",
                    qPrintable(freshFields[at]), freshByLookup[at].Wall, freshByLookup[at].Processor,
                    freshWithout[at].Wall, freshWithout[at].Processor, runs);
        std::printf(
            "    floors: sqlite3 shell ORDER BY lower(%s) LIMIT 256 %.1f ms, SQLite stepping every unsorted "
            "row %.1f ms\n",
            qPrintable(freshFields[at]),
            BenchTools::ShellMedianMs(
                runs, file, largestSQL + QStringLiteral(" ORDER BY lower(%1) ASC LIMIT 256").arg(freshFields[at])),
            BenchTools::SQLiteSteppingMs(runs, file, largestSQL));
    }
    std::printf("  load average: %s\n", qPrintable(BenchTools::LoadAverage()));
    std::printf("  activation with nothing changed: %.1f ms\n", activation);
    // Empty when the largest list never held MovedPlans plans.
    if (!moves.isEmpty()) {
        std::printf("  moving %d plans into the journal (question answered, savepoints, commit, re-query, paint): "
                    "median %.1f ms of %lld runs\n",
                    MovedPlans, SpreadOf(moves).Median, moves.size());
        // The second figure is the shell starting and committing an empty transaction, to set
        // against the first.
        std::printf("    the same statements in the sqlite3 shell on a copy: %.1f ms; the shell starting and "
                    "committing nothing: %.1f ms\n",
                    ShellOnCopyMs(runs, file, script), ShellOnCopyMs(runs, file, QStringLiteral("BEGIN; COMMIT;")));
    }
    std::printf("  peak resident memory: %.1f MiB\n", BenchTools::PeakResidentMiB());
    // The dialog service is reset before the answers object goes out of scope.
    TDialogService::SetInstance(nullptr);
    return 0;
}
