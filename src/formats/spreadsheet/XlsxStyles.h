#pragma once

#include "formats/spreadsheet/NumberFormat.h"

#include <QHash>
#include <QString>
#include <vector>

class QXmlStreamReader;

// The cell formats of an xlsx workbook (xl/styles.xml), fed token by token: what each one makes of a number, a
// date, a time or a plain number, by its number as cells name it (s="2").
class TXlsxStyles {
public:
    void Feed(const QXmlStreamReader& xml);
    // By cell format number; the number formats may come after the cell formats that name them.
    std::vector<NumberFormat::TKind> Kinds() const;

private:
    // The written format codes by their identifier (numFmtId).
    QHash<int, QString> FCodes;
    // The number format each cell format names, in order.
    std::vector<int> FFormats;
    // Only the workbook's number formats and cell formats count; the formats of conditional formatting (dxfs)
    // have number formats of their own.
    bool FInNumberFormats = false;
    bool FInCellFormats = false;
};
