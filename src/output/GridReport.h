#pragma once

#include "formats/report/ReportTemplate.h"

#include <QString>

class TDBGrid;
class TRowSource;

// The report template of a grid's window, shared by the exports to web page and text and by printing.
namespace GridReport {

// The template file of a window, relative to the data folder: "Reports/RL_page.lrf" for "MainFm", and so on;
// empty for a window without one.
QString TemplateFile(const QString& windowName);
// The template of the grid's window read from the working folder (the data folder); for a window without one,
// every column of the rows. Throws EReportError naming the file when it is missing or damaged.
TReportTemplate Load(const TDBGrid& grid, const TRowSource& rows);

} // namespace GridReport
