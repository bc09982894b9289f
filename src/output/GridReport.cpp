#include "output/GridReport.h"

#include "output/DBGrid.h"
#include "shell/DataFolder.h"

#include <QDir>

QString GridReport::TemplateFile(const QString& windowName) {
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
    return TReportTemplate::Load(QDir(DataFolder::WorkingFolder()).filePath(file));
}
