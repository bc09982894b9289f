#pragma once

#include "formats/export/OdsBuffer.h"
#include "formats/export/OdsDateCells.h"
#include "storage/DayTable.h"

#include <QByteArray>
#include <QIODevice>
#include <QXmlStreamWriter>
#include <vector>

class TRowSource;
class TSheetRows;
struct TSheetCell;

// content.xml of an ods package, made piece by piece as the packer asks for it, so that a million rows need
// neither their whole text in memory nor a temporary file. The frame (styles, sheets, title rows) goes through
// QXmlStreamWriter; the data rows are written as ready bytes, the same a writer would give.
class TOdsContent {
public:
    TOdsContent(const TRowSource& source, const TSheetRows& rows);
    TOdsContent(const TOdsContent&) = delete;
    TOdsContent& operator=(const TOdsContent&) = delete;

    // The next piece of the document, about BlockSize bytes; empty once the document is complete. The view lasts
    // until the next call.
    QByteArrayView Next();
    // Texts longer than a cell holds, cut to TSheetCell::MaxChars with its mark, so far.
    int CutCells() const { return FCutCells; }

    static constexpr qsizetype BlockSize = 1 << 20;
    // The root element with the namespaces both XML parts of the package declare.
    static void StartDocument(QXmlStreamWriter& xml, const QString& root);

private:
    // Where QXmlStreamWriter writes: the end of the same buffer the rows go to.
    class TSink : public QIODevice {
    public:
        explicit TSink(TOdsBuffer& out) : FOut(out) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override {
            FOut.Append(data, size);
            return size;
        }

    private:
        TOdsBuffer& FOut;
    };

    enum class TStage { Start, Sheet, Rows, Done };

    void Step();
    void WriteStart();
    void WriteStyles();
    void WriteSheetStart(int sheet);
    void WriteRows();
    void WriteRow(int row);
    void WriteText(const TSheetCell& cell);
    void WriteNumber(double value);
    void WriteDate(int row, int column, double day);

    const TRowSource& FSource;
    const TSheetRows& FRows;
    const int FColumns;
    TOdsBuffer FOut;
    TSink FSink;
    QXmlStreamWriter FXml;
    TStage FStage = TStage::Start;
    int FSheet = 0;
    int FRow = 0;
    int FCutCells = 0;
    // A number's cell by its value, and a date column's cells by the day: a journal repeats a few thousand
    // values over millions of cells. A date's text is the day in the source's date style, so the day decides
    // the whole cell.
    TDayTable<QByteArray> FNumbers;
    std::vector<TOdsDateCells> FDates;
};
