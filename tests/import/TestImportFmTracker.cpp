/*
 * Drives the import window end to end on a database built with the work tables. Each test opens a
 * fresh import form and, for tracker files, queues a scripted step for the preview dialog. It then
 * fills a tab's path, clicks Import, and reads back what was committed and what the form shows.
 * InPreview is always called before ImportExport, so the step is in place when the click brings up
 * the preview. Counts rebuilds the exact preview label, and Messages gathers the message dialogs
 * the fixture recorded.
 */
#include "PreviewScript.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include "ScriptedDialogs.h"
#include "TempDatabase.h"
#include "import/ImportFm.h"
#include "import/ImportPreviewFm.h"
#include "import/TrackerPreviewFm.h"
#include "output/DBGrid.h"
#include "storage/DataSet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Builds an absolute path under the source tree's test data folder. TOMELOG_SOURCE_DIR is pasted
// in as a string literal, so the result does not depend on the working directory.
QString DataFile(const QString& name) {
    return QStringLiteral(TOMELOG_SOURCE_DIR "/tests/formats/data/") + name;
}

// Rebuilds the preview's count label word for word, with the numbers in this order: rows, books,
// readings, plans. Every comparison against it is a full-string match, so a change of wording in
// the form must be made here too.
QString Counts(int rows, int books, int readings, int plans) {
    return QStringLiteral("Строк: %1. Будут добавлены книги: %2, записи прочитанного: %3, планы: %4 (остальное уже "
                          "есть в базе).")
        .arg(rows)
        .arg(books)
        .arg(readings)
        .arg(plans);
}

} // namespace

class TestImportFmTracker : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    // Open creates it in each test and cleanup resets it before the fixture is finished, so no
    // import window is left when the fixture shuts down.
    std::unique_ptr<TImportFm> FFm;

    // QVERIFY inside this helper returns only from the helper, so a failed show records a failure
    // but does not by itself stop the calling test.
    void Open() {
        FFm = std::make_unique<TImportFm>();
        QVERIFY(TWindowFixture::Show(*FFm));
    }

    // Counts the rows of one table through the fixture's Committed query. The table name is pasted
    // into the SQL as is, so only literal table names are passed.
    int CommittedCount(const char* table) {
        return FFixture->Db().Committed(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).toInt();
    }

    // Passes the step on to PreviewScript for the tracker preview. Apply picks whether the preview
    // is confirmed or cancelled afterwards; dropRowsThenCancel shows that false commits nothing.
    void InPreview(std::function<void(TTrackerPreviewFm&)> step, bool apply) {
        PreviewScript::Run<TTrackerPreviewFm>(this, std::move(step), apply);
    }

    // Makes the tracker tab current before setting the path, since the same ImportBtn serves the
    // spreadsheet tab in csvThroughTheSheetTab.
    void ImportExport(const QString& path) {
        FFm->pc->setCurrentWidget(FFm->TrackerSheet);
        FFm->TrackerPathEd->setText(path);
        FFm->ImportBtn->click();
    }

    // Only dialogs of kind "message" are gathered, so other dialogs the fixture answered are not
    // counted here.
    QStringList Messages() const { return FFixture->Dialogs().ShownTexts(QStringLiteral("message")); }

private slots:
    // Each test gets its own fixture, built with the WorkTables database option.
    void init() { FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::WorkTables); }

    // The form is destroyed first, then the fixture is finished and dropped, so Finish runs with
    // no import form alive.
    void cleanup() {
        FFm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // Each row gives a tracker export, the expected preview label, the committed counts of Books,
    // ReadList and WishList, and how many rows the import reports as skipped.
    void exports_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("plans");
        QTest::addColumn<int>("skipped");
        // Dune read twice, the Master read undated, It being read; Emma and the tales planned.
        QTest::newRow("Goodreads") << QStringLiteral("tracker/goodreads_library_export.csv") << Counts(5, 5, 4, 2) << 5
                                   << 4 << 2 << 3;
        // Dune's two ranges, Lolita, the Hobbit being read; Anna Karenina not finished, so planned.
        QTest::newRow("StoryGraph") << QStringLiteral("tracker/storygraph_export.csv") << Counts(4, 4, 4, 1) << 4 << 4
                                    << 1 << 2;
    }

    // The preview counts what is new, the import commits it and names the skipped rows; the same file again adds
    // nothing.
    void exports() {
        QFETCH(QString, file);
        QFETCH(QString, counts);
        QFETCH(int, books);
        QFETCH(int, readings);
        QFETCH(int, plans);
        QFETCH(int, skipped);
        Open();
        QString shown;
        // The lambda captures shown by reference and runs while the preview is up, so the label is
        // read inside the dialog but compared only after the import returns.
        InPreview([&shown](TTrackerPreviewFm& preview) { shown = preview.CountsLbl->text(); }, true);
        ImportExport(DataFile(file));
        QCOMPARE(shown, counts);
        QCOMPARE(CommittedCount("Books"), books);
        QCOMPARE(CommittedCount("ReadList"), readings);
        QCOMPARE(CommittedCount("WishList"), plans);
        // Each skipped row appears in the memo as a line starting with "Строка ", so counting that
        // prefix counts the skipped rows, for example 3 for the Goodreads file.
        QCOMPARE(FFm->SkippedMm->toPlainText().count(QStringLiteral("Строка ")), skipped);
        // The status line must also carry the skipped count, and QVERIFY2 prints the actual status
        // when it does not.
        QVERIFY2(FFm->Status->text().contains(QStringLiteral("пропущено строк: %1").arg(skipped)),
                 qPrintable(FFm->Status->text()));

        // Second pass over the same file: the preview still counts every row but finds nothing
        // new, so for Goodreads it reads Counts(5, 0, 0, 0), and the committed totals stay as they
        // were.
        InPreview([&shown](TTrackerPreviewFm& preview) { shown = preview.CountsLbl->text(); }, true);
        ImportExport(DataFile(file));
        QCOMPARE(shown, Counts(books, 0, 0, 0));
        QCOMPARE(CommittedCount("Books"), books);
        QCOMPARE(CommittedCount("ReadList"), readings);
        QCOMPARE(CommittedCount("WishList"), plans);
    }

    // Deleting the first preview row takes it out of the import. For the Goodreads file the label
    // drops from Counts(5, 5, 4, 2) to Counts(4, 4, 2, 2), so that row carried two readings, and
    // no title starting with Dune is committed.
    void dropRowsThenCancel() {
        Open();
        InPreview(
            [](TTrackerPreviewFm& preview) {
                // The selection is cleared first so that Delete acts on row 0 alone, not on
                // whatever the grid had selected.
                preview.ListGd->ClearRowSelection();
                preview.ListGd->SelectRow(0);
                QTest::keyClick(preview.ListGd, Qt::Key_Delete);
                QCOMPARE(preview.ListQr->RecordCount(), 4);
                QCOMPARE(preview.CountsLbl->text(), Counts(4, 4, 2, 2));
            },
            true);
        ImportExport(DataFile(QStringLiteral("tracker/goodreads_library_export.csv")));
        QCOMPARE(CommittedCount("Books"), 4);
        QCOMPARE(FFixture->Db().Committed(QStringLiteral("SELECT count(*) FROM Books WHERE Title LIKE 'Dune%'")),
                 QVariant(0));

        // Cancelling the StoryGraph preview must commit nothing: Books and ReadList keep the 4 and
        // 2 left by the first import.
        InPreview([](TTrackerPreviewFm&) {}, false);
        ImportExport(DataFile(QStringLiteral("tracker/storygraph_export.csv")));
        QCOMPARE(CommittedCount("Books"), 4);
        QCOMPARE(CommittedCount("ReadList"), 2);
    }

    // AnswerSave is armed before the click so that the save dialog opened by the button receives
    // the path. The file is then read with ".txt" appended, and its lines must end in CRLF.
    void skippedRowsSaved() {
        Open();
        InPreview([](TTrackerPreviewFm&) {}, true);
        ImportExport(DataFile(QStringLiteral("tracker/goodreads_library_export.csv")));
        const QString path = QDir::current().filePath(QStringLiteral("пропущено"));
        FFixture->Dialogs().AnswerSave(path, 1);
        FFm->SaveSkippedBtn->click();
        QFile saved(path + QStringLiteral(".txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        QVERIFY2(text.contains(QStringLiteral("Строка 6: «Broken rating» — оценка «7» не от 0 до 5\r\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Строка 7: «» — нет названия")));
        // Only one message dialog is recorded across the import and the save together.
        QCOMPARE(Messages().size(), 1);
    }

    // The first and last rows point at files in the data folder. The middle row is a relative name
    // that badFiles writes itself.
    void badFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown header") << DataFile(QStringLiteral("tracker/unknown_header.csv"))
                                        << QStringLiteral("Title, Authors, Read Status");
        QTest::newRow("quote left open") << QStringLiteral("open.csv") << QStringLiteral("не закрыта");
        QTest::newRow("header only") << DataFile(QStringLiteral("tracker/header_only.csv"))
                                     << QStringLiteral("нет строк после заголовка");
    }

    // A file the import cannot use is named in one message; nothing is added and the window stays usable.
    void badFiles() {
        QFETCH(QString, file);
        QFETCH(QString, says);
        Open();
        QString path = file;
        // A relative name marks a file to be written in the current directory: a header, then one
        // row whose opening quote is never closed.
        if (!QFileInfo(file).isAbsolute()) {
            path = QDir::current().filePath(file);
            QFile written(path);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write("Title,Author,Exclusive Shelf\n\"Dune,Herbert,read\n");
        }
        ImportExport(path);
        const QStringList messages = Messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(says), qPrintable(messages[0]));
        // The message must name the file as well as the problem, by its file name alone.
        QVERIFY2(messages[0].contains(QFileInfo(path).fileName()), qPrintable(messages[0]));
        // The import button is still visible, which shows the window stayed usable after the
        // error.
        QVERIFY(FFm->ImportBtn->isVisible());
        QCOMPARE(CommittedCount("Books"), 0);
    }

    // A CSV file goes through the spreadsheet tab's mask like a workbook.
    void csvThroughTheSheetTab() {
        Open();
        // The sheet tab's preview is answered by polling. Every 5 ms the timer checks the active
        // modal widget. Once that is a TImportPreviewFm whose query is active, the timer stops,
        // schedules its own deletion and presses Return on the grid. It is started before the
        // click, since the preview is found only while the import is running.
        auto* wait = new QTimer(this);
        wait->setInterval(5);
        connect(wait, &QTimer::timeout, this, [wait] {
            auto* preview = qobject_cast<TImportPreviewFm*>(QApplication::activeModalWidget());
            if (!preview || !preview->ListQr->Active())
                return;
            wait->stop();
            wait->deleteLater();
            QTest::keyClick(preview->ListGd, Qt::Key_Return);
        });
        wait->start();
        FFm->pc->setCurrentWidget(FFm->TabSheet2);
        FFm->TBPathEd->setText(DataFile(QStringLiteral("csv/semicolon-1251.csv")));
        FFm->MaskEd->setText(QStringLiteral("%TITLE% %LNAME% %RATING%"));
        FFm->StartEd->setValue(2);
        FFm->ImportBtn->click();
        QCOMPARE(CommittedCount("Books"), 2);
        // The title must keep its semicolon, and the rating joined to that book and surname is
        // compared as the text "4".
        QCOMPARE(FFixture->Db().Committed(QStringLiteral("SELECT b.Rating FROM Books b JOIN Authors a ON a.ROWID = "
                                                         "b.AuthorID WHERE b.Title = 'Война; мир' AND a.LName = "
                                                         "'Толстой'")),
                 QVariant(QStringLiteral("4")));
    }
};

// Registers the class with the project's test runner. The moc include below is needed because this
// Q_OBJECT class is declared in the .cpp.
TOMELOG_REGISTER_TEST(TestImportFmTracker)
#include "TestImportFmTracker.moc"
