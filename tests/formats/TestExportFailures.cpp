/*
 * Checks that every export writer (xls, xlsx, ods, html, txt) throws an ETomeError when its write
 * cannot finish, leaves any file already at the target unchanged and leaves no extra file in the
 * folder. Writer turns a format name into a call that builds the matching writer and runs Write,
 * so each test runs the same way for all five formats. Failures come from three sources:
 * TFailingRows, which copies a row source and throws part of the way through; a folder or a
 * missing folder where the file should go; and TFileSizeLimit, which caps how large a file may
 * grow. Each test works in its own QTemporaryDir and compares the folder's entries before and
 * after the write.
 */
#include "FileSizeLimit.h"
#include "SampleRows.h"
#include "TestRegistry.h"

#include "formats/export/HtmlWriter.h"
#include "formats/export/OdsWriter.h"
#include "formats/export/TextWriter.h"
#include "formats/export/XlsWriter.h"
#include "formats/export/XlsxWriter.h"
#include "formats/report/ReportTemplate.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Rows that break down part of the way through, as a data set whose conversion fails would.
class TFailingRows : public TMemoryRowSource {
public:
    // Copies every value of rows into this object's own storage through Value alone, with the
    // column descriptions from Columns, so copying never reaches the throwing IsNull below.
    TFailingRows(const TMemoryRowSource& rows, int failAt) : TMemoryRowSource(Columns(rows)), FFailAt(failAt) {
        for (int row = 0; row < rows.RowCount(); ++row) {
            QList<QVariant> values;
            for (int column = 0; column < rows.ColumnCount(); ++column)
                values.append(rows.Value(row, column));
            AddRow(values);
        }
    }
    // Throws for any row at or past FFailAt, whatever the column. With 2000 rows and failAt 1500,
    // rows 0 to 1499 read normally and the first IsNull call on row 1500 throws.
    bool IsNull(int row, int column) const override {
        if (row >= FFailAt)
            throw EConvertError(QStringLiteral("row %1 cannot be read").arg(row));
        return TMemoryRowSource::IsNull(row, column);
    }

private:
    // Keeps each column's name, title, width and kind in the same order, so the copy has the same
    // shape as the source.
    static QList<TColumn> Columns(const TMemoryRowSource& rows) {
        QList<TColumn> columns;
        for (int column = 0; column < rows.ColumnCount(); ++column)
            columns.append(
                {rows.ColumnName(column), rows.ColumnTitle(column), rows.ColumnWidth(column), rows.ColumnKind(column)});
        return columns;
    }
    int FFailAt;
};

using TWrite = std::function<void(const TRowSource&, const QString&)>;

// Any name other than the four checked gets the text writer, so "txt" lands here. The html and txt
// writers take a default report template built from the same source and an empty string.
TWrite Writer(const QString& format) {
    if (format == QLatin1String("xls"))
        return [](const TRowSource& s, const QString& p) { TXlsWriter(s, p).Write(); };
    if (format == QLatin1String("xlsx"))
        return [](const TRowSource& s, const QString& p) { TXlsxWriter(s, p).Write(); };
    if (format == QLatin1String("ods"))
        return [](const TRowSource& s, const QString& p) { TOdsWriter(s, p).Write(); };
    if (format == QLatin1String("html"))
        return [](const TRowSource& s, const QString& p) {
            THtmlWriter(s, TReportTemplate::Default(s), QString(), p).Write();
        };
    return [](const TRowSource& s, const QString& p) {
        TTextWriter(s, TReportTemplate::Default(s), QString(), p).Write();
    };
}

// Written at the target before an export that must fail, then compared byte for byte afterwards.
const QByteArray OldContent = "the previous export, which must survive";

} // namespace

class TestExportFailures : public QObject {
    Q_OBJECT
private slots:
    // Five formats times three faults gives 15 rows, named like "xls, folder missing".
    void failedWriteKeepsOldFile_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("fault");
        for (const QString& format : {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods"),
                                      QStringLiteral("html"), QStringLiteral("txt")})
            for (const QString& fault : {QStringLiteral("rows fail midway"), QStringLiteral("folder in its place"),
                                         QStringLiteral("folder missing")})
                QTest::addRow("%s, %s", qPrintable(format), qPrintable(fault)) << format << fault;
    }

    // A failure throws, leaves the file that was there as it was and leaves no half-written file beside it.
    void failedWriteKeepsOldFile() {
        QFETCH(QString, format);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("Экспорт.") + format);
        const auto rows = SampleRows::Journal(2000);
        std::unique_ptr<TRowSource> source;
        if (fault == QLatin1String("rows fail midway")) {
            // The writer fails at row 1500 of 2000, and a file with OldContent is already at the
            // target.
            source = std::make_unique<TFailingRows>(*rows, 1500);
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(OldContent);
        } else if (fault == QLatin1String("folder in its place")) {
            // Creates a folder at the target with a subfolder inside, so no file can take its
            // place.
            QVERIFY(QDir(dir.path()).mkpath(path + QStringLiteral("/inside")));
        } else {
            // The file is to go into a subfolder that is never created.
            path = dir.filePath(QStringLiteral("нет/Экспорт.") + format);
        }
        const TRowSource& written = source ? *source : *rows;
        // Taken after the setup and including hidden entries, so a dot-named temporary file left
        // behind would show up in the comparison below.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY_THROWS_EXCEPTION(ETomeError, Writer(format)(written, path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        if (fault == QLatin1String("rows fail midway")) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), OldContent);
        } else if (fault == QLatin1String("folder in its place")) {
            QVERIFY(QFileInfo(path).isDir());
            QVERIFY(QFileInfo::exists(path + QStringLiteral("/inside")));
        }
    }

    // One row for each format.
    void errorNamesTheFile_data() {
        QTest::addColumn<QString>("format");
        for (const char* format : {"xls", "xlsx", "ods", "html", "txt"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    // The error names the file in Russian, so the user knows which export failed.
    void errorNamesTheFile() {
        QFETCH(QString, format);
        QTemporaryDir dir;
        // The parent folder does not exist, so the write must fail.
        const QString path = dir.filePath(QStringLiteral("нет/Экспорт.") + format);
        const auto rows = SampleRows::Journal(3);
        try {
            Writer(format)(*rows, path);
            QFAIL("no exception");
        } catch (const ETomeError& e) {
            // The message must begin with the Russian prefix, with the full path inside «», before
            // the cause, and the class must be EExportError.
            QVERIFY2(e.message().startsWith(QStringLiteral("Не удалось записать файл «%1»: ").arg(path)),
                     qPrintable(e.message()));
            QCOMPARE(e.className(), QStringLiteral("EExportError"));
        }
    }

    void fullDiskKeepsOldFile_data() {
        QTest::addColumn<QString>("format");
        for (const char* format : {"xls", "xlsx", "ods", "html", "txt"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    // A real write that fails (no file may grow past half the export's size, as on a disk that is full) throws and
    // leaves the previous export as it was, with no temporary file beside it. The web page and text file fit in
    // one block, so their failure comes only when that last block is flushed on commit.
    void fullDiskKeepsOldFile() {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const auto rows = SampleRows::Journal(3000);
        const QString whole = dir.filePath(QStringLiteral("whole.") + format);
        // A first export without a limit gives the full size of the output.
        Writer(format)(*rows, whole);
        const qint64 size = QFileInfo(whole).size();
        // The output must be larger than 8192 bytes. The file is removed so that only the target
        // is left in the folder.
        QVERIFY(size > 8192);
        QVERIFY(QFile::remove(whole));
        const QString path = dir.filePath(QStringLiteral("Экспорт.") + format);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(OldContent);
        old.close();
        try {
            // Half the measured size becomes the cap: a 20000-byte export gets a 10000-byte cap.
            // The cap's scope ends with the try block.
            const TFileSizeLimit limit(rlim_t(size / 2));
            Writer(format)(*rows, path);
            QFAIL("the export did not fail");
        } catch (const ETomeError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("«%1»").arg(path)), qPrintable(e.message()));
        }
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), OldContent);
        // Exactly one entry may remain, the old target: no temporary file and no "whole" file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("Экспорт.") + format});
    }

    void fullDiskSaysWhy_data() {
        QTest::addColumn<QString>("format");
        for (const char* format : {"xls", "xlsx", "ods", "html", "txt"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    // A write the disk refuses is reported in Russian with its cause, not as "Unknown error", libzip's or
    // libxlsxwriter's English ("Zip generic error…") or the system's English text.
    void fullDiskSaysWhy() {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const auto rows = SampleRows::Journal(3000);
        const QString path = dir.filePath(QStringLiteral("Экспорт.") + format);
        try {
            // A fixed 16384-byte cap, below the size of the 3000-row export.
            const TFileSizeLimit limit(rlim_t(16384));
            Writer(format)(*rows, path);
            QFAIL("the export did not fail");
        } catch (const ETomeError& e) {
            const QString start = QStringLiteral("Не удалось записать файл «%1»: ").arg(path);
            QVERIFY2(e.message().startsWith(start), qPrintable(e.message()));
            // The cause is whatever follows the prefix.
            const QString reason = e.message().mid(start.size());
            static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
            // Any Latin letter in the cause counts as an untranslated message.
            QVERIFY2(!reason.contains(latin), qPrintable(reason));
            // The cause must name one of two reasons in Russian: the file went past its largest
            // allowed size, or the disk has no space left.
            QVERIFY2(reason.contains(QStringLiteral("превысил наибольший размер")) ||
                         reason.contains(QStringLiteral("нет места на диске")),
                     qPrintable(reason));
        }
    }

    // Exporting over an existing file replaces it.
    void writeReplacesOldFile_data() {
        QTest::addColumn<QString>("format");
        for (const char* format : {"xls", "xlsx", "ods", "html", "txt"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    void writeReplacesOldFile() {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.") + format);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(OldContent);
        old.close();
        Writer(format)(*SampleRows::Journal(10), path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray now = old.readAll();
        // The new content must be longer than the old and must not contain it.
        QVERIFY(now.size() > OldContent.size());
        QVERIFY(!now.contains(OldContent));
        // Only the replaced file may be left; a leftover temporary file would make the list
        // longer.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.") + format});
    }
};

TOMELOG_REGISTER_TEST(TestExportFailures)
#include "TestExportFailures.moc"
