#pragma once

#include <QList>
#include <QString>

// A spreadsheet as a reader of another author sees it: FreeXL for xls, orcus's spreadsheet model for xlsx and
// ods, plus the inline texts of xlsx sheets, which orcus passes over, read from the sheet parts with Qt's XML
// reader. The writers are checked against these, never against themselves.
struct TReadCell {
    enum class TKind { Empty, Text, Number, Date };
    TKind Kind = TKind::Empty;
    QString Text;
    // A number, or a date as days since 30 Dec 1899.
    double Value = 0;
    // orcus only: the number format and the weight of the cell's font.
    QString Format;
    bool Bold = false;
};

struct TReadSheet {
    QString Name;
    QList<QList<TReadCell>> Rows;
};

namespace SheetReader {
// No sheets, and the reader's complaint as a warning, when the reader refuses the file.
QList<TReadSheet> ReadXls(const QString& path);
QList<TReadSheet> ReadOrcus(const QString& path);
QList<TReadSheet> ReadXlsOrThrow(const QString& path);
QList<TReadSheet> ReadOrcusOrThrow(const QString& path);
} // namespace SheetReader
