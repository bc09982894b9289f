#pragma once

#include <QDialog>
#include <QPrinter>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolBar;
class TReportLayout;
class TReportPages;
class TReportPageView;

// The print preview of a report: its pages as they will print, with page turning, zoom, paper and orientation,
// printing and saving as PDF. Pages are laid out and painted only as they come into view or go to the printer.
class TReportPreview : public QDialog {
    Q_OBJECT
public:
    // The layout (and the rows behind it) must outlive the preview.
    explicit TReportPreview(const TReportLayout& layout, QWidget* parent = nullptr);
    ~TReportPreview() override;

    TReportPageView* View;
    QToolBar* ToolBar;
    QSpinBox* PageEd;
    QLabel* PagesLbl;
    QComboBox* ZoomCmb;
    QAction* FirstAct;
    QAction* PriorAct;
    QAction* NextAct;
    QAction* LastAct;
    QAction* ZoomOutAct;
    QAction* ZoomInAct;
    QAction* FitWidthAct;
    QAction* FitPageAct;
    QAction* PortraitAct;
    QAction* LandscapeAct;
    QAction* PageSetupAct;
    QAction* PrintAct;
    QAction* PdfAct;
    QAction* CloseAct;

    QPrinter& Printer() { return FPrinter; }
    int PageCount() const;
    // Paints pages from..to (from 1; 0 and 0 for all) on the printer, one sheet each.
    void PrintTo(QPrinter& printer, int from = 0, int to = 0) const;
    // Writes every page to a PDF file; an existing file is replaced only once the new one is complete.
    void SaveAsPdf(const QString& path) const;
    // Lays the pages out again for the printer's paper, margins and orientation.
    void Relayout();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildToolBar();
    void FitToolBar();
    QAction* AddAction(const char* icon, const QString& text, const QString& shortcut = QString());
    void ConnectActions();
    void SetOrientation(QPageLayout::Orientation orientation);
    void ZoomBy(qreal factor);
    void ZoomChosen(int index);
    void ShowZoom();
    void ShowPageNumber(int page);
    void PageSetupClick();
    void PrintClick();
    void PdfClick();

    const TReportLayout& FLayout;
    QPrinter FPrinter;
    std::unique_ptr<TReportPages> FPages;
    bool FFitted = false;
};
