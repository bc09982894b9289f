#pragma once

#include "formats/spreadsheet/NumberFormat.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A walk over the records of an xls Workbook stream before FreeXL reads it. It refuses what FreeXL would
// mishandle (a workbook protected by a password, a sheet whose stated size makes FreeXL allocate without bound)
// and collects what FreeXL leaves out: the values that formulas of the first sheet had when the file was saved,
// and what each cell format makes of a number. FreeXL turns a date into text by counting its days one by one, a
// second for a date far in the future: dates beyond the year 9999 are refused before it sees them.
class TBiffScan {
public:
    enum class TResultKind { Number, Text, Bool };
    struct TFormulaResult {
        int Row;
        int Column;
        quint16 Style;
        TResultKind Kind;
        double Number;
        QString Text;
    };

    // Throws ESpreadsheetError naming path.
    TBiffScan(const QString& path, const QByteArray& stream);

    const std::vector<TFormulaResult>& Formulas() const { return FFormulas; }
    // By cell format number (XF index).
    std::vector<NumberFormat::TKind> StyleKinds() const;
    bool Date1904() const { return FDate1904; }

private:
    struct TRecord {
        quint16 Type;
        qint64 Data;
        int Size;
    };

    TRecord RecordAt(qint64 offset) const;
    void ScanGlobals();
    void ScanSheet(quint32 offset, bool first);
    void CheckDimensions() const;
    void CheckDimension(const TRecord& record) const;
    void ReadFormula(const TRecord& record, qint64 next);
    QString ReadString(qint64 next) const;
    void ReadFormat(const TRecord& record);
    void CheckNumbers(const TRecord& record);
    void CheckDate(quint16 style, double value, int row) const;
    double RkValue(qint64 offset) const;
    quint16 U16(qint64 offset) const;
    quint32 U32(qint64 offset) const;
    [[noreturn]] void Fail(const QString& detail) const;

    QString FPath;
    const QByteArray& FStream;
    bool FBiff8 = true;
    bool FDate1904 = false;
    std::vector<quint32> FSheetOffsets;
    std::vector<quint16> FXfFormats;
    std::vector<std::pair<quint16, NumberFormat::TKind>> FFormats;
    std::vector<TFormulaResult> FFormulas;
    std::vector<NumberFormat::TKind> FStyleKinds;
};
