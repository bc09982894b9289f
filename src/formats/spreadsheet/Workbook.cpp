/*
 * Opens a workbook file and reads its first sheet whole into a TSheetCells during construction;
 * the accessors then forward to those cells. Read checks the file itself, then picks the reader by
 * extension and by the first bytes: text tables, compound files, or zip packages sorted by their
 * contents. Only the text reader fills FRowLines.
 */
#include "formats/spreadsheet/Workbook.h"

#include "formats/spreadsheet/CsvReader.h"
#include "formats/spreadsheet/OdsSheetReader.h"
#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/WorkbookProbe.h"
#include "formats/spreadsheet/XlsSheetReader.h"
#include "formats/spreadsheet/XlsxSheetReader.h"
#include "formats/spreadsheet/ZipPackage.h"
#include "storage/RegularFile.h"

#include <QFile>

using WorkbookProbe::TFormat;

TWorkbook::TWorkbook(const QString& path, const std::function<void()>& progress)
    : FPath(path), FCells(std::make_unique<TSheetCells>(path)) {
    Read(progress);
}

TWorkbook::~TWorkbook() = default;

int TWorkbook::LastRow() const {
    return FCells->LastRow();
}

QString TWorkbook::CellText(int row, int column) const {
    return FCells->Text(row, column);
}

QByteArray TWorkbook::CellUtf8(int row, int column) const {
    return FCells->Utf8(row, column);
}

qint64 TWorkbook::CellBytes(int row, int column) const {
    return FCells->Bytes(row, column);
}

void TWorkbook::Release(int row) {
    FCells->Release(row);
}

int TWorkbook::LineOf(int row) const {
    // Rows past FRowLines, and every row when it is empty, fall back to the row index plus one.
    return row >= 0 && size_t(row) < FRowLines.size() ? FRowLines[size_t(row)] : row + 1;
}

void TWorkbook::Read(const std::function<void()>& progress) {
    // Taken first, so an unknown extension is refused before the file is opened.
    const TFormat format = WorkbookProbe::ExtensionFormat(FPath);
    FCells->SetProgress(progress);
    if (const QString refusal = RegularFile::Refusal(FPath); !refusal.isEmpty())
        SheetErrors::NotRegular(FPath, refusal);
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly))
        SheetErrors::Unreadable(FPath, file.errorString());
    if (file.size() == 0)
        SheetErrors::Empty(FPath);
    if (file.size() > SheetLimits::MaxFileBytes)
        SheetErrors::TooLarge(FPath, QStringLiteral("%1 МБ").arg(file.size() >> 20),
                              QStringLiteral("%1 МБ").arg(SheetLimits::MaxFileBytes >> 20));
    // Text tables skip the signature checks; the CSV reader opens the file by path itself.
    if (format == TFormat::Csv) {
        file.close();
        FRowLines = CsvReader::Read(FPath, *FCells);
        return;
    }
    // peek leaves the read position at the start, so readAll below still gets the whole file.
    const QByteArray head = file.peek(8);
    if (WorkbookProbe::IsCompoundFile(head)) {
        // Mapped rather than read: the records are walked once and FreeXL reads the file on its own.
        const uchar* mapped = file.map(0, file.size());
        // fromRawData copies nothing. file stays open until Read returns, so the mapping behind
        // bytes lasts through the reader's call. readAll is the fallback when mapping fails.
        QByteArray bytes =
            mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size()) : file.readAll();
        if (format != TFormat::Xls)
            WorkbookProbe::RefuseCompoundFile(FPath, bytes);
        TXlsSheetReader::Read(FPath, std::move(bytes), *FCells);
        return;
    }
    file.close();
    if (WorkbookProbe::IsCutSignature(head))
        SheetErrors::Damaged(FPath, QStringLiteral("файл обрывается в самом начале"));
    if (!WorkbookProbe::IsZip(head))
        SheetErrors::NotWorkbook(FPath);
    const TZipPackage package(FPath);
    const TFormat actual = WorkbookProbe::PackageFormat(package);
    if (actual == TFormat::Other)
        SheetErrors::NotWorkbook(FPath);
    // A valid package of the wrong kind, such as ods content in a file named .xlsx.
    if (actual != format)
        SheetErrors::Mismatch(FPath, SheetErrors::FormatName(WorkbookProbe::Extension(actual)));
    if (format == TFormat::Xlsx)
        TXlsxSheetReader::Read(FPath, package, *FCells);
    else
        TOdsSheetReader::Read(FPath, package, *FCells);
}
