#pragma once

#include "output/GridColumn.h"
#include "storage/DataSet.h"

#include <QWidget>

class TConnection;
class TDBGrid;

// A journal as a list window shows it, for the export and print glue: a named form (the name chooses the report
// template) holding a grid over the readings, with dates shown in the settings' style and the rating a number.
class TExportWindow {
public:
    // Three readings: "Война и мир" (Толстой Лев, 01.01.2024 - 15.02.2024, rating "5", comment "длинная"),
    // "Палата № 6" (Чехов Антон, 10.03.2024, no end, rating "4", no comment) and "<Шинель> & \"Нос\"" (Гоголь,
    // no dates, rating "нет", comment "короткая").
    static void FillJournal(TConnection& db);
    // Journal rows numbered "Книга 1" ... for large exports.
    static void FillNumbered(TConnection& db, int rows);
    static double Julian(int year, int month, int day);

    TExportWindow(TConnection& db, const QString& formName, const QString& where = QString(),
                  const QString& order = QStringLiteral("ReadList.ROWID"));

    TDataSet Query;
    QWidget Form;
    TDBGrid* Grid;
};
