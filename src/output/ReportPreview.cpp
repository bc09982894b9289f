/*
 * Shows a report's pages in a dialog with a toolbar for page turning, zoom, orientation, page
 * setup, printing and PDF export. FPrinter holds the paper, margins and orientation; Relayout lays
 * the pages out for it at screen resolution and hands them to the page view, and every change of
 * paper or orientation goes through it. The page spin box and zoom combo box follow the view
 * through ShowPageNumber and ShowZoom. Printing and PDF export lay the report out again for their
 * own printer, so the preview's pages are never sent to paper.
 */
#include "output/ReportPreview.h"

#include "formats/export/ExportError.h"
#include "formats/export/ReplaceFile.h"
#include "formats/report/ReportLayout.h"
#include "formats/report/ReportPages.h"
#include "output/Icons.h"
#include "output/ReportPageView.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Zoom percentages offered in the combo box, in its item order; ShowZoom may overwrite item 0's
// text and data with a zoom that falls between these steps.
const int ZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

// Qt's own print preview pictures, where the toolkit has them; the program's icons otherwise.
QIcon PreviewIcon(const char* name) {
    // A path in Qt's resources; the file exists only where the Qt build compiled those pictures
    // in.
    const QString qtIcon =
        QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png").arg(QString::fromLatin1(name));
    if (QFile::exists(qtIcon))
        return QIcon(qtIcon);
    return Icons::Get(QString::fromLatin1(name));
}

} // namespace

TReportPreview::TReportPreview(const TReportLayout& layout, QWidget* parent)
    : QDialog(parent), FLayout(layout), FPrinter(QPrinter::ScreenResolution) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);
    // The template's orientation has to be set before the first Relayout so the first layout
    // already uses it.
    FPrinter.setPageOrientation(layout.Template().Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    View = new TReportPageView(this);
    View->setObjectName(QStringLiteral("PageView"));
    BuildToolBar();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ToolBar);
    column->addWidget(View);
    ConnectActions();
    // Relayout updates the orientation actions, the page spin box and the zoom combo box, so the
    // view and the toolbar must exist before it runs.
    Relayout();
    FitToolBar();
}

void TReportPreview::FitToolBar() {
    // Every command on show, "Закрыть" included, as far as the screen allows; tall enough for a whole page.
    QSize size(qMax(900, ToolBar->sizeHint().width() + 8), 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

TReportPreview::~TReportPreview() = default;

QAction* TReportPreview::AddAction(const char* icon, const QString& text, const QString& shortcut) {
    QAction* action = ToolBar->addAction(PreviewIcon(icon), text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
        // With text "Увеличить" and shortcut "Ctrl++" the tooltip reads "Увеличить [CTRL++]".
        action->setToolTip(QStringLiteral("%1 [%2]").arg(text, shortcut.toUpper()));
    }
    return action;
}

void TReportPreview::BuildToolBar() {
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("PreviewToolBar"));
    ToolBar->setIconSize(QSize(24, 24));
    FirstAct = AddAction("go-first", QStringLiteral("Первая страница"));
    PriorAct = AddAction("go-previous", QStringLiteral("Предыдущая страница"));
    PageEd = new QSpinBox(ToolBar);
    PageEd->setObjectName(QStringLiteral("PageEd"));
    PageEd->setToolTip(QStringLiteral("Номер страницы"));
    ToolBar->addWidget(PageEd);
    PagesLbl = new QLabel(ToolBar);
    PagesLbl->setObjectName(QStringLiteral("PagesLbl"));
    PagesLbl->setContentsMargins(4, 0, 4, 0);
    ToolBar->addWidget(PagesLbl);
    NextAct = AddAction("go-next", QStringLiteral("Следующая страница"));
    LastAct = AddAction("go-last", QStringLiteral("Последняя страница"));
    ToolBar->addSeparator();
    FitWidthAct = AddAction("fit-width", QStringLiteral("По ширине"));
    FitPageAct = AddAction("fit-page", QStringLiteral("Страница целиком"));
    ZoomOutAct = AddAction("zoom-out", QStringLiteral("Уменьшить"), QStringLiteral("Ctrl+-"));
    ZoomCmb = new QComboBox(ToolBar);
    ZoomCmb->setObjectName(QStringLiteral("ZoomCmb"));
    ZoomCmb->setToolTip(QStringLiteral("Масштаб"));
    for (int percent : ZoomSteps)
        ZoomCmb->addItem(QStringLiteral("%1%").arg(percent), percent);
    ToolBar->addWidget(ZoomCmb);
    ZoomInAct = AddAction("zoom-in", QStringLiteral("Увеличить"), QStringLiteral("Ctrl++"));
    ToolBar->addSeparator();
    PortraitAct = AddAction("portrait", QStringLiteral("Книжная"));
    LandscapeAct = AddAction("landscape", QStringLiteral("Альбомная"));
    PortraitAct->setCheckable(true);
    LandscapeAct->setCheckable(true);
    ToolBar->addSeparator();
    PageSetupAct = AddAction("page-setup", QStringLiteral("Параметры страницы..."));
    PrintAct = AddAction("print", QStringLiteral("Печать..."), QStringLiteral("Ctrl+P"));
    PdfAct = ToolBar->addAction(QStringLiteral("PDF"));
    PdfAct->setToolTip(QStringLiteral("Сохранить в PDF..."));
    ToolBar->addSeparator();
    CloseAct = ToolBar->addAction(Icons::Get(QStringLiteral("quit")), QStringLiteral("Закрыть"));
    CloseAct->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    CloseAct->setToolTip(QStringLiteral("Закрыть [CTRL+W]"));
}

void TReportPreview::ConnectActions() {
    // Each handler is connected through ErrorHandler::Connect; only Close is connected directly,
    // to reject.
    const auto guarded = [this](QAction* action, auto handler) {
        ErrorHandler::Connect(action, &QAction::triggered, this, handler);
    };
    guarded(FirstAct, [this] { View->ShowPage(0); });
    guarded(PriorAct, [this] { View->ShowPage(View->CurrentPage() - 1); });
    guarded(NextAct, [this] { View->ShowPage(View->CurrentPage() + 1); });
    guarded(LastAct, [this] { View->ShowPage(View->PageCount() - 1); });
    guarded(ZoomInAct, [this] { ZoomBy(1.25); });
    guarded(ZoomOutAct, [this] { ZoomBy(0.8); });
    guarded(FitWidthAct, [this] {
        View->SetZoom(View->FitWidthZoom());
        ShowZoom();
    });
    guarded(FitPageAct, [this] {
        View->SetZoom(View->FitPageZoom());
        ShowZoom();
    });
    guarded(PortraitAct, [this] { SetOrientation(QPageLayout::Portrait); });
    guarded(LandscapeAct, [this] { SetOrientation(QPageLayout::Landscape); });
    guarded(PageSetupAct, [this] { PageSetupClick(); });
    guarded(PrintAct, [this] { PrintClick(); });
    guarded(PdfAct, [this] { PdfClick(); });
    connect(CloseAct, &QAction::triggered, this, &QDialog::reject);
    // The spin box counts pages from 1 and the view from 0.
    ErrorHandler::Connect(PageEd, &QSpinBox::valueChanged, this, [this](int page) { View->ShowPage(page - 1); });
    ErrorHandler::Connect(ZoomCmb, &QComboBox::activated, this, [this](int index) { ZoomChosen(index); });
    ErrorHandler::Connect(View, &TReportPageView::CurrentPageChanged, this, [this](int page) { ShowPageNumber(page); });
}

int TReportPreview::PageCount() const {
    return View->PageCount();
}

void TReportPreview::Relayout() {
    const QPageLayout page = FPrinter.pageLayout();
    const int dpi = FPrinter.resolution();
    const QRectF printable = page.paintRectPixels(dpi);
    // The view keeps only a raw pointer, so it is cleared before the assignment below destroys the
    // old pages.
    View->SetPages(nullptr, QSizeF(), QPointF());
    // Pages are laid out in a rectangle at the origin with the printable size; the printable
    // offset on the sheet goes to the view separately.
    FPages = std::make_unique<TReportPages>(FLayout, QRectF(QPointF(0, 0), printable.size()), &FPrinter);
    View->SetPages(FPages.get(), page.fullRectPixels(dpi).size(), printable.topLeft());
    const bool landscape = page.orientation() == QPageLayout::Landscape;
    PortraitAct->setChecked(!landscape);
    LandscapeAct->setChecked(landscape);
    // The minimum of 1 keeps the spin box's range valid for a report with no pages, whose label
    // then reads "из 0".
    PageEd->setRange(1, std::max(1, PageCount()));
    PagesLbl->setText(QStringLiteral("из %1").arg(PageCount()));
    // Before the first show the view has no real size, so fitting waits for showEvent; after that
    // a relayout fits the width again.
    if (FFitted)
        View->SetZoom(View->FitWidthZoom());
    ShowZoom();
    ShowPageNumber(View->CurrentPage());
}

void TReportPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The view has its size only once shown: then the page fills its width, as a reader starts.
    if (!FFitted) {
        FFitted = true;
        View->SetZoom(View->FitWidthZoom());
        ShowZoom();
    }
}

void TReportPreview::SetOrientation(QPageLayout::Orientation orientation) {
    FPrinter.setPageOrientation(orientation);
    Relayout();
}

void TReportPreview::ZoomBy(qreal factor) {
    View->SetZoom(View->Zoom() * factor);
    ShowZoom();
}

void TReportPreview::ZoomChosen(int index) {
    View->SetZoom(ZoomCmb->itemData(index).toInt() / 100.0);
    ShowZoom();
}

void TReportPreview::ShowZoom() {
    // The combo box's signals are blocked while its index and item 0 are changed here.
    const QSignalBlocker blocker(ZoomCmb);
    // A zoom of 1.3 rounds to 130, which is no step, so item 0 becomes "130%" with data 130 and is
    // selected.
    const int percent = int(std::lround(View->Zoom() * 100));
    const int index = ZoomCmb->findData(percent);
    if (index >= 0) {
        ZoomCmb->setCurrentIndex(index);
        return;
    }
    // A fitted zoom between the steps is shown as it is.
    ZoomCmb->setItemText(0, QStringLiteral("%1%").arg(percent));
    ZoomCmb->setItemData(0, percent);
    ZoomCmb->setCurrentIndex(0);
}

void TReportPreview::ShowPageNumber(int page) {
    // setValue emits valueChanged; without the blocker the spin box would call ShowPage back on
    // the view.
    const QSignalBlocker blocker(PageEd);
    PageEd->setValue(page + 1);
}

void TReportPreview::PrintTo(QPrinter& printer, int from, int to) const {
    const QRectF printable = printer.pageLayout().paintRectPixels(printer.resolution());
    const TReportPages pages(FLayout, QRectF(QPointF(0, 0), printable.size()), &printer);
    // 0 selects the whole report, and to is capped at this layout's page count: from 3 to 10 on a
    // 7-page report prints pages 3 to 7.
    const int last = to > 0 ? std::min(to, pages.PageCount()) : pages.PageCount();
    const int first = from > 0 ? from : 1;
    QPainter painter;
    if (!painter.begin(&printer))
        throw EExportError(QStringLiteral("Не удалось начать печать на «%1»").arg(printer.printerName()));
    for (int page = first; page <= last; ++page) {
        // begin already gives the first sheet, so a new page comes only between pages.
        if (page > first)
            printer.newPage();
        // Printed pages count from 1, PaintPage's from 0.
        pages.PaintPage(painter, page - 1);
    }
    painter.end();
}

void TReportPreview::SaveAsPdf(const QString& path) const {
    TReplaceFile file(path);
    {
        // The PDF printer lives in its own scope, so it is destroyed before the file is checked
        // and committed.
        QPrinter pdf(QPrinter::ScreenResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setPageLayout(FPrinter.pageLayout());
        pdf.setOutputFileName(file.TempPath());
        PrintTo(pdf);
    }
    // An empty temporary file means nothing was written; throwing before Commit leaves any
    // existing file at the path as it was.
    if (QFileInfo(file.TempPath()).size() == 0)
        throw EExportError(QStringLiteral("Не удалось записать файл «%1»").arg(QDir::toNativeSeparators(path)));
    file.Commit();
}

void TReportPreview::PageSetupClick() {
    QPageSetupDialog dialog(&FPrinter, this);
    if (dialog.exec() == QDialog::Accepted)
        Relayout();
}

void TReportPreview::PrintClick() {
    // This printer takes the preview's page layout but has its own resolution, and PrintTo lays
    // the pages out again at that resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(FPrinter.pageLayout());
    QPrintDialog dialog(&printer, this);
    // The dialog's limits come from the preview's page count; PrintTo caps the range at the count
    // of its own layout.
    dialog.setMinMax(1, std::max(1, PageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Any range other than a page range passes 0 and 0, which prints every page.
    const bool range = printer.printRange() == QPrinter::PageRange;
    PrintTo(printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
}

void TReportPreview::PdfClick() {
    const TDialogService::TSaveAnswer answer =
        TDialogService::Instance().SaveFile(QStringLiteral("Сохранить в PDF"), QString(), QStringLiteral("PDF|*.pdf"));
    if (answer.Path.isEmpty())
        return;
    // ".pdf" is added only when the name has no suffix: "report" becomes "report.pdf", while
    // "report.txt" is kept as typed.
    const QString path = QFileInfo(answer.Path).suffix().isEmpty() ? answer.Path + QStringLiteral(".pdf") : answer.Path;
    SaveAsPdf(path);
    TDialogService::Instance().Message(QStringLiteral("Печать"),
                                       QStringLiteral("Отчет сохранен в файл ") + QDir::toNativeSeparators(path));
}
