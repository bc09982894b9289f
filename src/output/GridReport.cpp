/*
 * Maps a window's object name to its report template file and loads that template from the working
 * folder, or builds a template of every row-source column when the window has none. Load then
 * widens the loaded template with the grid's visible columns marked ReportWhenShown that it does
 * not already name, keeping the grid's title, width and alignment for each.
 */
#include "output/GridReport.h"

#include "output/DBGrid.h"
#include "shell/DataFolder.h"

#include <QDir>
#include <algorithm>

QString GridReport::TemplateFile(const QString& windowName) {
    // Built once; an unknown window name gets an empty string from value(), which Load takes as
    // having no template.
    static const QHash<QString, QString> files = {
        {QStringLiteral("MainFm"), QStringLiteral("Reports/RL_page.lrf")},
        {QStringLiteral("WishListFm"), QStringLiteral("Reports/WL_page.lrf")},
        {QStringLiteral("BooksFm"), QStringLiteral("Reports/Library_page.lrf")},
        {QStringLiteral("ListsFm"), QStringLiteral("Reports/List_page.lrf")}};
    return files.value(windowName);
}

TReportTemplate GridReport::Load(const TDBGrid& grid, const TRowSource& rows) {
    const QString file = TemplateFile(grid.window()->objectName());
    if (file.isEmpty())
        return TReportTemplate::Default(rows);
    TReportTemplate report = TReportTemplate::Load(QDir(DataFolder::WorkingFolder()).filePath(file));
    // Columns the user has shown beyond the template's (a book's details) are printed after its own.
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        const TGridColumn& design = grid.Column(column);
        if (!design.ReportWhenShown || !grid.IsColumnVisible(column))
            continue;
        // Matched by field name only, so a field the template already prints is never added a
        // second time.
        const bool known = std::any_of(report.Columns().cbegin(), report.Columns().cend(),
                                       [&design](const TReportColumn& c) { return c.Field == design.FieldName; });
        if (!known)
            report.AddColumn({design.FieldName, design.Title, grid.ColumnWidthOf(column), design.Alignment});
    }
    return report;
}
