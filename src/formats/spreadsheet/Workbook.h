#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TSheetCells;

// A workbook opened for the import: the first sheet of an xls, xlsx or ods file, read whole on opening. The
// format follows the file's extension and must match the file's content. Every failure is an ESpreadsheetError
// whose message names the file: an unknown extension, an empty, damaged, truncated or password-protected file,
// content of another kind than the extension says, a workbook without sheets, or a file beyond SheetLimits.
class TWorkbook {
public:
    // progress is called every few thousand rows while the file is read.
    explicit TWorkbook(const QString& path, const std::function<void()>& progress = {});
    ~TWorkbook();
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    const QString& Path() const { return FPath; }
    // 0-based index of the last row of the first sheet that holds a value; -1 when no cell does.
    int LastRow() const;
    // The text of a cell by 0-based row and column: whole numbers without decimals, other numbers with a decimal
    // comma, dates as dd.mm.yyyy, formulas as the value they had when the file was saved, "" for an empty cell.
    QString CellText(int row, int column) const;
    // The same in UTF-8, for writing many cells to the database; valid as long as the workbook.
    QByteArray CellUtf8(int row, int column) const;
    // The length of the cell's text in UTF-8 bytes. A text longer than SheetLimits::MaxCellBytes is not kept: its
    // CellText is empty and only this tells it from an empty cell.
    qint64 CellBytes(int row, int column) const;
    // The line of the file a row starts on (1-based): in a text table a quoted line break makes it differ from
    // the row's number.
    int LineOf(int row) const;
    // Gives back the memory of a row read for the last time (rows top to bottom); it reads as empty afterwards.
    void Release(int row);

private:
    void Read(const std::function<void()>& progress);

    QString FPath;
    std::unique_ptr<TSheetCells> FCells;
    std::vector<int> FRowLines;
};
