/*
 * Stores the title in the data module's ReportTitle and lays out the window's template over the
 * grid's rows under that title. It then runs the preview as a modal dialog.
 */
#include "output/PrintGrid.h"

#include "formats/report/ReportLayout.h"
#include "output/DBGrid.h"
#include "output/GridReport.h"
#include "output/GridRowSource.h"
#include "output/ReportPreview.h"
#include "storage/DM.h"

void PrintGrid(TDBGrid& grid, const QString& title) {
    TDM::Instance().ReportTitle = title;
    const TGridRowSource rows(grid);
    const TReportLayout layout(GridReport::Load(grid, rows), rows, TDM::Instance().ReportTitle);
    TReportPreview preview(layout, grid.window());
    preview.exec();
}
