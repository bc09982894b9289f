/*
 * Writes a 400-row journal with the xls, xlsx and ods writers and reads each file back with
 * TWorkbook, the program's own import. It checks the number of rows, the header titles and the
 * text of every cell that TSheetCell::Read classes as text.
 */
#include "SampleRows.h"
#include "TestRegistry.h"

#include "formats/export/OdsWriter.h"
#include "formats/export/SheetCell.h"
#include "formats/export/XlsWriter.h"
#include "formats/export/XlsxWriter.h"
#include "formats/spreadsheet/Workbook.h"

#include <QTemporaryDir>
#include <QTest>

class TestExportReimport : public QObject {
    Q_OBJECT
private slots:
    void textsImportAgain_data() {
        QTest::addColumn<QString>("extension");
        for (const char* extension : {"xls", "xlsx", "ods"})
            QTest::newRow(extension) << QString::fromLatin1(extension);
    }

    // A spreadsheet the program exports is one its own import reads: the xlsx writer streams its rows with the
    // texts inline in the cells, which the import must find like those of a shared table.
    void textsImportAgain() {
        QFETCH(QString, extension);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Журнал.") + extension);
        const auto rows = SampleRows::Journal(400);
        if (extension == QLatin1String("xls"))
            TXlsWriter(*rows, path).Write();
        else if (extension == QLatin1String("xlsx"))
            TXlsxWriter(*rows, path).Write();
        else
            TOdsWriter(*rows, path).Write();
        const TWorkbook book(path);
        // The header takes row 0 and data follows from row 1, so 400 data rows end at row 400.
        QCOMPARE(book.LastRow(), rows->RowCount());
        for (int column = 0; column < rows->ColumnCount(); ++column)
            QCOMPARE(book.CellText(0, column), rows->ColumnTitle(column));
        int texts = 0;
        for (int row = 0; row < rows->RowCount(); ++row)
            for (int column = 0; column < rows->ColumnCount(); ++column) {
                // TSheetCell::Read decides each cell's kind from the source the same way for every
                // check. Cells of any other kind are skipped.
                const TSheetCell cell = TSheetCell::Read(*rows, row, column);
                if (cell.Kind != TSheetCell::TKind::Text)
                    continue;
                ++texts;
                QCOMPARE(book.CellText(row + 1, column), cell.Text);
            }
        // More text cells than rows, so the comparisons covered far more than one cell per row.
        QVERIFY(texts > rows->RowCount());
    }
};

TOMELOG_REGISTER_TEST(TestExportReimport)
#include "TestExportReimport.moc"
