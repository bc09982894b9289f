#pragma once

#include "formats/spreadsheet/BoundedText.h"

#include <QString>
#include <QXmlStreamReader>
#include <vector>

class TSheetCells;
class TZipPackage;
class TZipPartDevice;

// The first sheet of an OpenDocument spreadsheet, read from its content.xml. Cells give their typed values
// (office:value, office:date-value, ...), and a formula cell the value it had when saved, text included, which
// orcus 0.17's ods reader leaves out. Repeated rows and cells without a value cost nothing, so a sheet whose
// empty last row is repeated a million times has no million rows.
class TOdsSheetReader {
public:
    // Throws ESpreadsheetError naming path.
    static void Read(const QString& path, const TZipPackage& package, TSheetCells& cells);

private:
    enum class TKind { Number, Date, Time, Bool, Text };
    struct TValue {
        int Column;
        TKind Kind;
        double Number;
        TBoundedText Text;
        // The number of the text once kept in the cells, shared by every copy of a repeated cell; NotShared for a
        // cell that stands once, whose text the cell keeps itself (a number per text would cost as much again).
        quint32 TextIndex;
    };
    static constexpr quint32 NotShared = ~quint32(0);

    TOdsSheetReader(const QString& path, TZipPartDevice* content, TSheetCells& cells);
    void Run();
    bool FindFirstTable();
    void ReadRows();
    void ReadRow();
    void ReadCell(std::vector<TValue>& values, qint64& column);
    bool ReadValue(TValue& value);
    void ReadParagraphs(TBoundedText& text);
    void ReadInline(TBoundedText& text);
    quint32 SharedText(const TBoundedText& text);
    void Store(const std::vector<TValue>& values, int row);
    qint64 Repeat(QLatin1String attribute) const;
    void CheckStream() const;

    QString FPath;
    TZipPartDevice* FContent;
    QXmlStreamReader FXml;
    TSheetCells& FCells;
    qint64 FRow = 0;
    // How many times the row being read stands.
    qint64 FRowRepeat = 1;
};
