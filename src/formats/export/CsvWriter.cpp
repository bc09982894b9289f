/*
 * Streams the source to the file as CSV: the byte order mark, a title row, then one line per row,
 * each ended by CRLF. Commit comes only after the last row, so a throw before it leaves any old
 * file as it was.
 */
#include "formats/export/CsvWriter.h"

#include "formats/export/CsvField.h"
#include "formats/export/ExportFile.h"
#include "storage/RowSource.h"

#include <QStringList>

namespace {
constexpr QChar Separator = u';';
} // namespace

void TCsvWriter::Write() {
    TExportFile file(FPath);
    file.Write(QByteArrayLiteral("\xEF\xBB\xBF"));
    QStringList cells;
    for (int column = 0; column < FSource.ColumnCount(); ++column)
        cells << CsvField::Quoted(FSource.ColumnTitle(column), Separator);
    file.Write((cells.join(Separator) + QStringLiteral("\r\n")).toUtf8());
    for (int row = 0; row < FSource.RowCount(); ++row) {
        cells.clear();
        // A null cell becomes an empty field. Any other cell passes through Guarded and then
        // Quoted, so the quotes a guard adds are doubled once more inside the field.
        for (int column = 0; column < FSource.ColumnCount(); ++column)
            cells << CsvField::Quoted(FSource.IsNull(row, column) ? QString()
                                                                  : CsvField::Guarded(FSource.DisplayText(row, column)),
                                      Separator);
        file.Write((cells.join(Separator) + QStringLiteral("\r\n")).toUtf8());
    }
    file.Commit();
}
