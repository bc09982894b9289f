#pragma once

#include "storage/RowSource.h"

#include <QString>
#include <QVariant>
#include <functional>

// One column of a data grid as the window designs it: the field it shows, its title and looks.
struct TGridColumn {
    QString FieldName;
    QString Title;
    int Width = 64;
    Qt::Alignment Alignment = Qt::AlignLeft;
    Qt::Alignment TitleAlignment = Qt::AlignLeft;
    bool Visible = true;
    // Sort arrow in the title: -1 none, 0 ascending, 1 descending.
    int TitleImage = -1;
    // What the value is for exports: a stored Julian day becomes a date cell, a number a number cell.
    TRowSource::TColumnKind Kind = TRowSource::TColumnKind::Text;
    // The field's display text; empty means the value's own text (NULL shows nothing).
    std::function<QString(const QVariant&)> GetText;
    // What a title click sorts by, when not the field itself: an SQL expression over the query's columns.
    QString SortField;
    // Printed and exported to web page and text beside the window's report template when the user shows it.
    bool ReportWhenShown = false;
    // The column numbers the rows in their current order from 1 and reads no field.
    bool RowNumber = false;

    // A designed column whose title is aligned like its cells.
    static TGridColumn Make(const QString& field, const QString& title, int width,
                            Qt::Alignment alignment = Qt::AlignLeft) {
        TGridColumn column;
        column.FieldName = field;
        column.Title = title;
        column.Width = width;
        column.Alignment = alignment;
        column.TitleAlignment = alignment;
        return column;
    }
    // A centred column of stored dates (Julian days) shown in the configured style.
    static TGridColumn MakeDate(const QString& field, const QString& title, int width);
    // A stored date as MakeDate shows it; NULL shows nothing, and a value no calendar can show is shown as stored
    // rather than breaking the painting of the grid.
    static QString DateText(const QVariant& value);
};
