// The monkey: opens the main window offscreen on a copy of a library and drives it with a seeded random sequence
// of user actions. A failing run is replayed by its seed and step count (tests/monkey/README.md).
#include "Monkey.h"
#include "MonkeyDialogs.h"
#include "MonkeyLedger.h"
#include "MonkeyLog.h"
#include "MonkeyRandom.h"
#include "MonkeyWatchdog.h"
#include "TempDataFolder.h"
#include "app/MainFm.h"
#include "shell/Application.h"
#include "shell/DataFolder.h"
#include "shell/HelpLauncher.h"
#include "shell/Settings.h"
#include "storage/DM.h"

#include <QCommandLineParser>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>
#include <cstdio>

namespace {
// Command-line settings; each field of Limits keeps 0 for no limit.
struct Options {
    QString Library;
    quint64 Seed = 1;
    TMonkey::Limits Limits;
    QString LogPath;
    int HangSeconds = 5;
};

Options ParseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drives Tomelog's windows with a seeded random sequence."));
    parser.addHelpOption();
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("Library database to copy."),
                                     QStringLiteral("file"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the run."), QStringLiteral("n"),
                                  QStringLiteral("1"));
    const QCommandLineOption steps(QStringLiteral("steps"), QStringLiteral("Stop after this many steps."),
                                   QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Stop after this many seconds."),
                                     QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption logFile(QStringLiteral("log"), QStringLiteral("Write every action here."),
                                     QStringLiteral("file"));
    const QCommandLineOption hang(QStringLiteral("hang"), QStringLiteral("Seconds without events that abort."),
                                  QStringLiteral("n"), QStringLiteral("5"));
    parser.addOptions({library, seed, steps, seconds, logFile, hang});
    parser.process(arguments);
    Options options;
    // The run works in a temporary folder of its own.
    options.Library = QFileInfo(parser.value(library)).absoluteFilePath();
    // toULongLong gives 0 for text that is not a number, so a bad seed runs as seed 0.
    options.Seed = parser.value(seed).toULongLong();
    options.Limits.Steps = parser.value(steps).toLongLong();
    options.Limits.Seconds = parser.value(seconds).toLongLong();
    options.LogPath = parser.isSet(logFile) ? QFileInfo(parser.value(logFile)).absoluteFilePath() : QString();
    options.HangSeconds = parser.value(hang).toInt();
    // A run needs a library and at least one positive limit; otherwise the help text goes to
    // stderr and the exit code is 2, apart from the 1 used for failed runs.
    if (options.Library.isEmpty() || (options.Limits.Steps <= 0 && options.Limits.Seconds <= 0)) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        std::exit(2);
    }
    return options;
}

// The program folder as after installation: the library as its database, the report templates for printing.
void PrepareFolder(const QString& library) {
    // QFile::copy does not overwrite an existing file, so the old database is removed first.
    QFile::remove(DataFolder::DatabasePath());
    if (!QFile::copy(library, DataFolder::DatabasePath())) {
        std::fprintf(stderr, "Cannot copy %s\n", qPrintable(library));
        std::exit(2);
    }
    // The copy keeps the source's permissions; the owner must be able to write, or saves would
    // fail on a read-only library.
    QFile(DataFolder::DatabasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Relative to the current folder; a template that fails to copy is skipped without notice.
    QDir().mkpath(QStringLiteral("Lists"));
    QDir().mkpath(QStringLiteral("Reports"));
    const QDir templates(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports"));
    for (const QString& name : templates.entryList(QDir::Files))
        QFile::copy(templates.filePath(name), QDir(QStringLiteral("Reports")).filePath(name));
}
} // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller chose another platform, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QCoreApplication::setApplicationName(QStringLiteral("Tomelog"));
    TApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Closing the main window must not end the run; the monkey shows it again.
    QApplication::setQuitOnLastWindowClosed(false);
    // Parsed after the application exists, since arguments() reads them from it.
    const Options options = ParseOptions(QCoreApplication::arguments());

    TTempDataFolder folder;
    PrepareFolder(options.Library);
    // Settings start from defaults so stored settings do not steer the run.
    Settings() = TSettings();
    // One random source feeds the dialogs and the monkey, so one seed replays the whole run.
    TMonkeyRandom random(options.Seed);
    TMonkeyLog actions(options.LogPath);
    actions.Line(0, QStringLiteral("seed %1, library %2").arg(options.Seed).arg(options.Library));
    TMonkeyDialogs dialogs(random, actions, folder.ProgramFolder() + QStringLiteral("/scratch"));
    // Opened on the copy, so it must come after PrepareFolder; its connection stays open after the
    // program's objects are gone.
    TMonkeyLedger ledger(DataFolder::DatabasePath());

    QStringList failures;
    qint64 steps = 0;
    {
        // The program's objects live in this scope so they are destroyed before the final
        // integrity check.
        TDM dm;
        auto mainFm = std::make_unique<TMainFm>();
        mainFm->show();
        QApplication::setActiveWindow(mainFm.get());
        // If the window never becomes active, the run is skipped and only this failure is
        // reported.
        if (!QTest::qWaitForWindowActive(mainFm.get()))
            failures << QStringLiteral("the main window never became active");
        TMonkeyWatchdog watchdog(options.Seed, options.HangSeconds, actions);
        TMonkey monkey(*mainFm, random, dialogs, ledger, actions, watchdog, options.Limits);
        const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                  QStringLiteral("mailto")};
        // Routes each URL of these schemes to the monkey's OpenUrl by name, which is why it is
        // Q_INVOKABLE.
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &monkey, "OpenUrl");
        HelpLauncher::SetOpenerForTests([&monkey](const QUrl& url) {
            monkey.OpenUrl(url);
            return true;
        });
        if (failures.isEmpty())
            failures << monkey.Run();
        steps = monkey.Steps();
        // The handlers are removed before the monkey they point at leaves the scope.
        HelpLauncher::SetOpenerForTests({});
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        // The main window is destroyed first, before the monkey, the watchdog and dm leave the
        // scope.
        mainFm.reset();
    }
    const QString integrity = ledger.IntegrityCheck();
    // Anything but the single line "ok", a prepare error message included, counts as a failure.
    if (integrity != QStringLiteral("ok"))
        failures << QStringLiteral("integrity_check: ") + integrity;

    // The summary line is always printed; error boxes are listed, but only failures set exit code
    // 1.
    std::printf("monkey seed %llu: %lld steps; checked %d saves and %d deleted entries; %lld error boxes; "
                "integrity_check %s\n",
                options.Seed, steps, ledger.BooksChecked(), ledger.DeletesChecked(), dialogs.Errors().size(),
                qPrintable(integrity));
    for (const QString& error : dialogs.Errors())
        std::printf("  error box %s\n", qPrintable(error.left(300)));
    for (const QString& failure : failures)
        std::printf("MONKEY FAILURE seed %llu: %s\n", options.Seed, qPrintable(failure));
    return failures.isEmpty() ? 0 : 1;
}
