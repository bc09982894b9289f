/*
 * Checks that printing a grid opens a modal report preview, and that the preview can turn pages,
 * save a PDF, switch paper orientation and paint only the pages in view. It also checks that a
 * broken report template raises an error before any preview opens. Each test fills the fixture
 * database, builds an export window and arms a zero-delay timer through WhilePreviewShown, then
 * calls PrintGrid. The timer fires inside the preview's modal loop, runs the checks and closes the
 * preview, so PrintGrid can return. The `seen` flag tells the test afterwards whether a preview
 * appeared at all.
 */
#include "ExportWindow.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "formats/report/ReportError.h"
#include "output/DBGrid.h"
#include "output/PrintGrid.h"
#include "output/ReportPageView.h"
#include "output/ReportPreview.h"
#include "shell/DataFolder.h"
#include "storage/DM.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Copies the template from the source tree's data into a Reports folder relative to the current
// directory. mkpath does nothing when the folder already exists, and the copy's result is ignored.
void CopyTemplate(const char* file) {
    QDir().mkpath(QStringLiteral("Reports"));
    QFile::copy(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/") + QLatin1String(file),
                QStringLiteral("Reports/") + QLatin1String(file));
}

// Pages in a PDF file: its page objects.
int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF"))
        return -1;
    // The negative look-ahead skips "/Type /Pages" tree nodes and longer names, so only leaf page
    // objects are counted.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    // Latin-1 maps each byte to one character, so binary stream bytes cannot break the decoding
    // before the match.
    return int(QString::fromLatin1(bytes).count(page));
}

// Runs the check on the preview PrintGrid opens, then closes it as the user would.
void WhilePreviewShown(const std::function<void(TReportPreview&)>& check, bool& seen) {
    // A zero timeout queues the callback; it first runs when an event loop turns, which is the
    // preview's modal loop inside PrintGrid. `check` is captured by value because the timer
    // outlives this call, and `seen` by reference, so it must outlive the timer.
    QTimer::singleShot(0, [check, &seen] {
        auto* preview = qobject_cast<TReportPreview*>(QApplication::activeModalWidget());
        // With no preview as the active modal widget, `seen` stays false and the caller's
        // QVERIFY(seen) fails.
        if (!preview)
            return;
        seen = true;
        check(*preview);
        // Closing ends the modal loop, letting PrintGrid return to the test.
        preview->CloseAct->trigger();
    });
}

} // namespace

// The print preview of a grid: the same report as the exports, its pages laid out as they come into view.
class TestPrintGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;

    // Resolves a name inside DataFolder::WorkingFolder().
    QString PathFor(const QString& name) const { return QDir(DataFolder::WorkingFolder()).filePath(name); }

private slots:
    // Each test gets a fresh fixture and a freshly copied page template.
    void init() {
        FFixture = std::make_unique<TWindowFixture>();
        CopyTemplate("RL_page.lrf");
    }

    // Finish runs while the fixture still exists, before it is destroyed.
    void cleanup() {
        FFixture->Finish();
        FFixture.reset();
    }

    // The preview opens on the first page of a report with the title; saving as PDF writes every page.
    void previewShowsPagesAndSavesPdf() {
        // 500 numbered rows are enough to span more than five pages, as asserted after printing.
        TExportWindow::FillNumbered(FFixture->Db().DB(), 500);
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        const QString pdf = PathFor(QStringLiteral("Журнал"));
        // The save answer must be scripted before PrintGrid, because PdfAct asks for the file
        // inside the modal preview. The path carries no extension; the written file gets ".pdf"
        // appended, as the PdfPages check shows.
        FFixture->Dialogs().AnswerSave(pdf, 1);
        int pages = 0;
        bool seen = false;
        WhilePreviewShown(
            [&](TReportPreview& preview) {
                pages = preview.PageCount();
                QCOMPARE(preview.windowTitle(), QStringLiteral("Предварительный просмотр"));
                QCOMPARE(preview.PagesLbl->text(), QStringLiteral("из %1").arg(pages));
                QCOMPARE(preview.PageEd->value(), 1);
                // CurrentPage is zero-based and PageEd is one-based: with 12 pages, LastAct gives
                // CurrentPage 11 and PageEd 12.
                preview.LastAct->trigger();
                QCOMPARE(preview.View->CurrentPage(), pages - 1);
                QCOMPARE(preview.PageEd->value(), pages);
                preview.PdfAct->trigger();
            },
            seen);
        // The title passed here is what ends up in TDM::Instance().ReportTitle.
        PrintGrid(*window.Grid, QStringLiteral("Прочитано"));
        QVERIFY(seen);
        QCOMPARE(TDM::Instance().ReportTitle, QStringLiteral("Прочитано"));
        QVERIFY2(pages > 5, qPrintable(QString::number(pages)));
        QCOMPARE(PdfPages(pdf + QStringLiteral(".pdf")), pages);
        const auto& shown = FFixture->Dialogs().ShownDialogs();
        // Two dialogs are expected: the save dialog, then the confirmation message naming the
        // written file.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].Text, QStringLiteral("Отчет сохранен в файл ") + pdf + QStringLiteral(".pdf"));
    }

    // A report of thousands of pages paints only what is in view; turning pages paints those pages, and
    // landscape paper holds fewer rows a page.
    void pagesArePaintedAsShown() {
        // 100000 rows make a report of over a thousand pages, so painting all of them would exceed
        // the painted-page bounds checked below.
        TExportWindow::FillNumbered(FFixture->Db().DB(), 100000);
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("OtherFm"));
        bool seen = false;
        WhilePreviewShown(
            [&](TReportPreview& preview) {
                // Waiting for exposure and processing events lets the first paint happen before
                // PaintedPages is read.
                QVERIFY(QTest::qWaitForWindowExposed(&preview));
                QCoreApplication::processEvents();
                const int pages = preview.PageCount();
                QVERIFY2(pages > 1000, qPrintable(QString::number(pages)));
                QVERIFY(preview.View->PaintedPages() > 0);
                QVERIFY2(preview.View->PaintedPages() <= 6, qPrintable(QString::number(preview.View->PaintedPages())));
                // Setting the editor to pages / 2 moves the view to page pages / 2 - 1; with 2000
                // pages, the editor's 1000 is view page 999.
                preview.PageEd->setValue(pages / 2);
                QCOMPARE(preview.View->CurrentPage(), pages / 2 - 1);
                // repaint paints synchronously, so the count below includes the pages now in view.
                preview.View->viewport()->repaint();
                QVERIFY(preview.View->PaintedPages() <= 12);
                // Whichever orientation is checked, the other one is triggered. Landscape holds
                // fewer rows a page, so switching to landscape raises the page count and switching
                // to portrait lowers it.
                const bool landscape = preview.LandscapeAct->isChecked();
                (landscape ? preview.PortraitAct : preview.LandscapeAct)->trigger();
                QCOMPARE(preview.LandscapeAct->isChecked(), !landscape);
                QVERIFY(landscape ? preview.PageCount() < pages : preview.PageCount() > pages);
            },
            seen);
        PrintGrid(*window.Grid, QString());
        QVERIFY(seen);
    }

    // Three broken templates, each with a fragment its error message must contain. A null
    // QByteArray means the file is removed and not rewritten.
    void brokenTemplateShowsNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << QByteArray() << "не найден";
        QTest::newRow("damaged") << QByteArray("[Report]\nFormat=Tomelog report 1\n[Bands]\n") << "строка 3";
        QTest::newRow("field the grid lacks") << QByteArray("[Report]\nFormat=Tomelog report 1\n[Columns]\n"
                                                            "AddDate = Добавлено | 80 | center\n")
                                              << "ни одного из столбцов списка";
    }

    // A missing or damaged template stops before any preview, with an error naming the file.
    void brokenTemplateShowsNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QFile::remove(QStringLiteral("Reports/RL_page.lrf"));
        // isNull, not isEmpty, separates "missing" from a written file, so the first row leaves no
        // template at all.
        if (!content.isNull()) {
            QFile broken(QStringLiteral("Reports/RL_page.lrf"));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write(content);
        }
        TExportWindow::FillJournal(FFixture->Db().DB());
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        bool seen = false;
        // The empty check is there only so that an unexpected preview would set `seen` and be
        // closed.
        WhilePreviewShown([](TReportPreview&) {}, seen);
        try {
            PrintGrid(*window.Grid, QString());
            // Reached only if PrintGrid returns without throwing.
            QFAIL("a preview was shown");
        } catch (const EReportError& e) {
            // The message begins with the template's full path in native separators, quoted,
            // whatever the fault.
            const QString file = QDir::toNativeSeparators(PathFor(QStringLiteral("Reports/RL_page.lrf")));
            QVERIFY2(e.message().startsWith(QStringLiteral("Шаблон отчета «%1» ").arg(file)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(problem), qPrintable(e.message()));
        }
        // Letting the queued timer fire proves that no preview was modal when it ran.
        QCoreApplication::processEvents();
        QVERIFY(!seen);
    }
};

TOMELOG_REGISTER_TEST(TestPrintGrid)
#include "TestPrintGrid.moc"
