// A spreadsheet import as the user runs it, on workbooks made by bench_sheet_import: the file read and staged,
// the preview window up with its first rows painted, then authors and books added and committed, with resident
// memory. Each file is imported into a fresh copy of the library.
#include "BenchTools.h"

#include "import/ImportPreviewFm.h"
#include "import/ImportProgress.h"
#include "import/SheetImport.h"
#include "output/DBGrid.h"
#include "shell/DataFolder.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct TTimes {
    double ToPreview = 0;
    double PreviewPainted = 0;
    double AfterPreview = 0;
    int Staged = 0;
    int Books = 0;
};

// Copies the library into a temporary folder so each workbook is imported into an unaltered copy;
// the copy's name is set on dm.DB before DBOperations opens it and creates the work tables.
TTimes ImportOnce(const QString& library, const QString& workbook) {
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("DB.sqlite"));
    QFile::copy(library, copy);
    TDM dm;
    dm.DB.SetDatabaseName(copy);
    DBOperations::OpenDatabase();
    DBOperations::CreateWorkTables();
    QProgressBar bar;
    QLabel status;
    QPushButton button;
    TImportProgress progress(&bar, &status, &button);
    TTimes times;
    QElapsedTimer clock;
    // The callback times the preview and returns true to the import. The clock is started only
    // after the import object is built, so setting up the progress widgets is not timed.
    TSheetImport import(progress, [&] {
        times.ToPreview = double(clock.nsecsElapsed()) / 1e6;
        TImportPreviewFm preview;
        preview.show();
        // Processing events lets the shown window lay itself out and paint, and grabbing the grid
        // renders it, so painting the first rows falls inside the timing.
        QApplication::processEvents();
        preview.ListGd->grab();
        // The clock is not restarted before the window is shown, so the staging time is
        // subtracted: 1500 ms elapsed with ToPreview at 1200 ms gives 300 ms.
        times.PreviewPainted = double(clock.nsecsElapsed()) / 1e6 - times.ToPreview;
        times.Staged = preview.ListQr->RecordCount();
        preview.close();
        // Restarting here makes AfterPreview cover only the work Run does after the preview
        // closes: authors, books and the commit.
        clock.restart();
        return true;
    });
    clock.start();
    const TSheetImport::TResult result = import.Run(workbook,
                                                    QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% "
                                                                   "%RATING% %COMMENT%"),
                                                    QStringLiteral("2"));
    times.AfterPreview = double(clock.nsecsElapsed()) / 1e6;
    times.Books = result.BooksAdded;
    return times;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the preview be shown and painted with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::printf("usage: %s LIBRARY.sqlite WORKBOOK_FOLDER\n", qPrintable(args[0]));
        return 2;
    }
    // Each format is timed on its own fresh library copy; a missing workbook is reported and
    // skipped rather than ending the run.
    for (const char* name : {"import-100k.xlsx", "import-100k.xls", "import-100k.ods"}) {
        const QString workbook = QDir(args[2]).filePath(QString::fromLatin1(name));
        if (!QFile::exists(workbook)) {
            std::printf("%s: missing (made by bench_sheet_import)\n", name);
            continue;
        }
        const TTimes times = ImportOnce(args[1], workbook);
        std::printf("%s: read and staged %.0f ms; preview up with %d rows read, painted %.0f ms; authors, books and "
                    "commit %.0f ms (%d books added); peak resident %.0f MiB\n",
                    name, times.ToPreview, times.Staged, times.PreviewPainted, times.AfterPreview, times.Books,
                    BenchTools::PeakResidentMiB());
    }
    return 0;
}
