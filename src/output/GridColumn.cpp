/*
 * Date columns store Julian days and show them through TTomeDate in the configured style.
 */
#include "output/GridColumn.h"

#include "storage/TomeDate.h"
#include "storage/TomeError.h"

TGridColumn TGridColumn::MakeDate(const QString& field, const QString& title, int width) {
    TGridColumn column = Make(field, title, width, Qt::AlignHCenter);
    column.GetText = DateText;
    return column;
}

QString TGridColumn::DateText(const QVariant& value) {
    if (value.isNull())
        return QString();
    try {
        return TTomeDate::JulianToText(value.toDouble());
    } catch (const ETomeError&) {
        return value.toString();
    }
}
