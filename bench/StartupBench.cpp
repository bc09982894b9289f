// Process start to the first painted journal and to every journal row read, beside the sqlite3 shell running the
// journal's SELECT with the program's cache. The program is the real main window, started as a child process
// with a data folder that holds the library.
#include "BenchTools.h"
#include "app/MainFm.h"
#include "journal/JournalQuery.h"
#include "output/DBGrid.h"
#include "shell/AppFont.h"
#include "shell/Application.h"
#include "shell/DataFolder.h"
#include "shell/ErrorHandler.h"
#include "shell/Settings.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Watches the journal grid: says "painted" after its first paint and "all" once every row is read and shown.
class TJournalWatch : public QObject {
public:
    explicit TJournalWatch(TMainFm& main) : FMain(main) {
        FMain.ListGd->viewport()->installEventFilter(this);
        connect(FMain.ListQr, &TDataSet::AfterRowsAppend, this, [this] { CheckAllIn(); });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !FPainted && FMain.ListQr->RecordCount() > 0) {
            FPainted = true;
            // Said once the paint itself is done.
            QTimer::singleShot(0, this, [this] {
                Say("painted");
                CheckAllIn();
            });
        }
        return false;
    }

private:
    void CheckAllIn() {
        if (!FPainted || FDone || FMain.ListQr->Reading())
            return;
        FDone = true;
        QTimer::singleShot(0, this, [this] {
            std::printf("all %d %.1f\n", FMain.ListQr->RecordCount(), BenchTools::ResidentMiB());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

    TMainFm& FMain;
    bool FPainted = false;
    bool FDone = false;
};

int Child(int argc, char** argv, const QString& folder) {
    QCoreApplication::setApplicationName(QStringLiteral("Tomelog"));
    TApplication app(argc, argv);
    // Started from its folder, as installed: the program finds Data there.
    QDir::setCurrent(folder);
    DataFolder::SetExecutableFolderForTests(folder);
    AppFont::ApplyToApplication();
    ErrorHandler::Guard([] { LoadSettings(); });
    TDM dm;
    TMainFm mainFm;
    TJournalWatch watch(mainFm);
    mainFm.show();
    // What the window manager does for a new window; the offscreen platform has none.
    QApplication::setActiveWindow(&mainFm);
    return app.exec();
}

struct Start {
    double Painted = -1;
    double AllIn = -1;
    int Rows = 0;
    double Resident = 0;
};

Start RunChild(const QString& self, const QString& folder) {
    Start start;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(self, {QStringLiteral("--child"), folder});
    while (child.state() != QProcess::NotRunning || child.canReadLine()) {
        if (!child.canReadLine() && !child.waitForReadyRead(30000))
            break;
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line == "painted") {
                start.Painted = double(clock.nsecsElapsed()) / 1e6;
            } else if (line.startsWith("all ")) {
                start.AllIn = double(clock.nsecsElapsed()) / 1e6;
                const QList<QByteArray> parts = line.split(' ');
                start.Rows = parts.value(1).toInt();
                start.Resident = parts.value(2).toDouble();
            }
        }
    }
    child.waitForFinished(60000);
    return start;
}

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return Child(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    // A program folder of its own, its database the library itself (linked, not copied).
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    if (!QFile::link(file, folder.filePath(QStringLiteral("Data/DB.sqlite")))) {
        std::fprintf(stderr, "cannot link %s into the program folder\n", qPrintable(file));
        return 1;
    }
    QList<double> painted, allIn, resident;
    Start last;
    for (int run = 0; run < runs; ++run) {
        last = RunChild(QCoreApplication::applicationFilePath(), folder.path());
        painted << last.Painted;
        allIn << last.AllIn;
        resident << last.Resident;
    }
    const QString sql = TSQLGen(JournalBaseSQL()).GetSQL();
    std::printf("start-up of the main window on %d journal rows (median of %d starts, QT_QPA_PLATFORM=%s)\n", last.Rows,
                runs, qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  process start to the first painted journal: %.1f ms\n", Median(painted));
    std::printf("  process start to every row read:            %.1f ms\n", Median(allIn));
    std::printf("  resident memory with every row in:          %.1f MiB\n", Median(resident));
    std::printf("  sqlite3 shell, the journal's SELECT, same cache, process start included: %.1f ms\n",
                BenchTools::ShellMedianMs(runs, file, sql));
    return 0;
}
