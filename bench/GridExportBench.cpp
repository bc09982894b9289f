// Exports the generated library's journal as the program does it: each export runs in a fresh program process
// (the real main window on a data folder that holds the library, every row read, the Export action triggered and
// the save dialog answered at once), with its time and resident memory before, at the peak and after. Beside
// each format, in the same run, its floor: libxlsxwriter alone writing the same ready-made cells for xlsx, libzip
// packing the same ready-made parts for ods, and for xls, html and txt the plain write of the same bytes; plus
// what reading every cell from the grid costs on its own. Then the same exports repeated in this process
// (a warm heap, as the figures of this bench were before), the print preview's first page and memory.
#include "BenchTools.h"

#include "app/MainFm.h"
#include "app/MainFmActions.h"
#include "formats/export/BiffBuffer.h"
#include "formats/export/SharedStrings.h"
#include "formats/export/SheetCell.h"
#include "formats/export/XmlText.h"
#include "formats/report/ReportLayout.h"
#include "formats/report/ReportTemplate.h"
#include "journal/JournalColumns.h"
#include "journal/JournalQuery.h"
#include "output/DBGrid.h"
#include "output/ExportGrid.h"
#include "output/GridReport.h"
#include "output/GridRowSource.h"
#include "output/ReportPageView.h"
#include "output/ReportPreview.h"
#include "shell/AppFont.h"
#include "shell/Application.h"
#include "shell/DataFolder.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "shell/Settings.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/DayTable.h"
#include "storage/TomeDate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>
#include <xlsxwriter.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

const char* const FormatNames[] = {"xls", "xlsx", "ods", "html", "txt"};

// The peak resident size counts from here on.
void ResetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Answers the save dialog with one file and format and notes the time and memory around the export.
class TTimedDialogs : public TQtDialogService {
public:
    TSaveAnswer Answer;
    QElapsedTimer Clock;
    double Before = 0;
    double ProcessorStart = 0;
    double Ms = -1;
    double ProcessorMs = -1;
    QString Shown;

    TSaveAnswer SaveFile(const QString&, const QString&, const QString&) override {
        Before = BenchTools::ResidentMiB();
        ResetPeak();
        ProcessorStart = BenchTools::ProcessorMs();
        Clock.start();
        return Answer;
    }
    void Message(const QString&, const QString& text, Icon) override {
        Ms = double(Clock.nsecsElapsed()) / 1e6;
        ProcessorMs = BenchTools::ProcessorMs() - ProcessorStart;
        Shown = text;
    }
};

// The program with its journal read to the end, then one export through the Export action.
int Child(int argc, char** argv, const QString& folder, int format, const QString& target) {
    QCoreApplication::setApplicationName(QStringLiteral("Tomelog"));
    TApplication app(argc, argv);
    QDir::setCurrent(folder);
    DataFolder::SetExecutableFolderForTests(folder);
    AppFont::ApplyToApplication();
    ErrorHandler::Guard([] { LoadSettings(); });
    TDM dm;
    TMainFm mainFm;
    mainFm.show();
    QApplication::setActiveWindow(&mainFm);
    TTimedDialogs dialogs;
    dialogs.Answer = {target, format};
    TDialogService::SetInstance(&dialogs);
    bool started = false;
    auto exportOnce = [&] {
        if (started || mainFm.ListQr->Reading() || mainFm.ListQr->RecordCount() == 0)
            return;
        started = true;
        QTimer::singleShot(0, &mainFm, [&] {
            mainFm.Actions->Export->trigger();
            // Memory after: once the export's handler has returned to the event loop.
            QTimer::singleShot(0, &mainFm, [&] {
                std::printf("export %d %.1f %.1f %.1f %.1f %.1f\n", mainFm.ListQr->RecordCount(), dialogs.Ms,
                            dialogs.ProcessorMs, dialogs.Before, BenchTools::PeakResidentMiB(),
                            BenchTools::ResidentMiB());
                if (dialogs.Ms < 0)
                    std::fprintf(stderr, "the export showed no message\n");
                std::fflush(stdout);
                TDialogService::SetInstance(nullptr);
                QCoreApplication::quit();
            });
        });
    };
    QObject::connect(mainFm.ListQr, &TDataSet::AfterRowsAppend, &mainFm, exportOnce);
    QObject::connect(mainFm.ListQr, &TDataSet::AfterOpen, &mainFm, exportOnce);
    QTimer::singleShot(0, &mainFm, exportOnce);
    return app.exec();
}

struct TProgramRun {
    int Rows = 0;
    double Ms = -1;
    double ProcessorMs = -1;
    double Before = 0;
    double Peak = 0;
    double After = 0;
};

TProgramRun RunChild(const QString& folder, int format, const QString& target) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), folder, QString::number(format), target});
    TProgramRun run;
    child.waitForFinished(-1);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 7 && parts.at(0) == "export")
            run = {parts.at(1).toInt(),    parts.at(2).toDouble(), parts.at(3).toDouble(),
                   parts.at(4).toDouble(), parts.at(5).toDouble(), parts.at(6).toDouble()};
    }
    return run;
}

// The cells as libxlsxwriter takes them, converted before the clock starts.
struct TPlainCells {
    std::vector<QByteArray> Texts;
    std::vector<double> Numbers;
    std::vector<char> Kinds; // 0 empty, 1 text, 2 number, 3 date
};

TPlainCells PlainCells(const TRowSource& rows) {
    TPlainCells cells;
    for (int row = 0; row < rows.RowCount(); ++row)
        for (int column = 0; column < rows.ColumnCount(); ++column) {
            const TSheetCell cell = TSheetCell::Read(rows, row, column);
            cells.Kinds.push_back(char(cell.Kind));
            cells.Numbers.push_back(cell.Value);
            cells.Texts.push_back(cell.Text.toUtf8());
        }
    return cells;
}

void WriteXlsxFloor(const TRowSource& rows, const TPlainCells& cells, const QString& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const int columns = rows.ColumnCount();
    for (int column = 0; column < columns; ++column)
        worksheet_set_column_pixels(sheet, lxw_col_t(column), lxw_col_t(column), uint32_t(rows.ColumnWidth(column)),
                                    nullptr);
    for (int column = 0; column < columns; ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), rows.ColumnTitle(column).toUtf8().constData(), bold);
    size_t i = 0;
    for (int row = 0; row < rows.RowCount(); ++row)
        for (int column = 0; column < columns; ++column, ++i) {
            const auto kind = TSheetCell::TKind(cells.Kinds[i]);
            if (kind == TSheetCell::TKind::Text)
                worksheet_write_string(sheet, lxw_row_t(row + 1), lxw_col_t(column), cells.Texts[i].constData(),
                                       nullptr);
            else if (kind != TSheetCell::TKind::Empty)
                worksheet_write_number(sheet, lxw_row_t(row + 1), lxw_col_t(column), cells.Numbers[i],
                                       kind == TSheetCell::TKind::Date ? date : nullptr);
        }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::fprintf(stderr, "libxlsxwriter failed\n");
    // Synced, as the program syncs its file before it replaces the target.
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        ::fsync(file.handle());
}

// Every part of a zip package, read into memory.
QList<QPair<QByteArray, QByteArray>> ZipParts(const QString& path) {
    QList<QPair<QByteArray, QByteArray>> parts;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return parts;
    for (zip_int64_t index = 0; index < zip_get_num_entries(zip, 0); ++index) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(index), 0, &stat);
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        if (zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(index), 0)) {
            zip_fread(entry, bytes.data(), stat.size);
            zip_fclose(entry);
        }
        parts.append({QByteArray(stat.name), bytes});
    }
    zip_discard(zip);
    return parts;
}

// libzip packing the parts as the ods writer packs them (the first stored, the rest deflated at level 1), synced.
void WriteZipFloor(const QList<QPair<QByteArray, QByteArray>>& parts, const QString& path) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& part : parts) {
        zip_source_t* source = zip_source_buffer(zip, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        const zip_int64_t index = zip_file_add(zip, part.first.constData(), source, ZIP_FL_ENC_UTF_8);
        const bool stored = part.first == "mimetype";
        zip_set_file_compression(zip, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : 1);
    }
    if (zip_close(zip) < 0)
        std::fprintf(stderr, "libzip failed\n");
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        ::fsync(file.handle());
}

// The same bytes written in large blocks and synced, as the writers sync before they replace the target.
void WriteBytesFloor(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    constexpr qsizetype Block = 1 << 20;
    for (qsizetype at = 0; at < bytes.size(); at += Block)
        file.write(bytes.constData() + at, std::min(Block, bytes.size() - at));
    file.flush();
    ::fsync(file.handle());
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The format's floor as one run to be timed, its input made ready from the program's own file once.
std::function<void()> Floor(int format, const TRowSource& rows, const QString& written, const QString& floorPath) {
    if (format == ExportFormats::Xlsx) {
        auto cells = std::make_shared<const TPlainCells>(PlainCells(rows));
        return [&rows, cells, floorPath] { WriteXlsxFloor(rows, *cells, floorPath); };
    }
    if (format == ExportFormats::Ods) {
        auto parts = std::make_shared<const QList<QPair<QByteArray, QByteArray>>>(ZipParts(written));
        return [parts, floorPath] { WriteZipFloor(*parts, floorPath); };
    }
    return [bytes = FileBytes(written), floorPath] { WriteBytesFloor(bytes, floorPath); };
}

// Whether the machine hands the memory a process frees back to its host (a virtual machine's free page
// reporting): memory touched for the first time then costs a fault in the host as well, which a desktop lacks
// and which falls on the program's fresh processes more than on the floors repeated in this one.
QString PageReporting() {
    QFile order(QStringLiteral("/sys/module/page_reporting/parameters/page_reporting_order"));
    if (!order.open(QIODevice::ReadOnly))
        return QStringLiteral("none");
    const int value = order.readAll().trimmed().toInt();
    // Blocks larger than the buddy allocator's largest (order 10) are never free: nothing is reported.
    return value > 10 ? QStringLiteral("off (order %1)").arg(value) : QStringLiteral("on (order %1)").arg(value);
}

// Reading every cell as the spreadsheet writers read it, which no export of the grid can skip: a text's bytes
// as the rows hold them, checked, or its QString where they will not do.
BenchTools::TTimes SheetCellReading(int runs, const TDBGrid& grid) {
    qint64 sink = 0;
    const BenchTools::TTimes times = BenchTools::MedianTimes(runs, [&] {
        // A source of its own each run, as each export makes one: no date text kept from the run before.
        const TGridRowSource rows(grid);
        for (int row = 0; row < rows.RowCount(); ++row)
            for (int column = 0; column < rows.ColumnCount(); ++column) {
                const TSheetCell cell = TSheetCell::ReadUtf8(rows, row, column);
                sink += cell.Text.size() + cell.Utf8.size();
            }
    });
    if (sink < 0)
        std::printf("impossible\n");
    return times;
}

// Reading every cell's text as the web page and text writers read it, through the grid's report template.
BenchTools::TTimes ReportCellReading(int runs, const TDBGrid& grid) {
    qint64 sink = 0;
    const BenchTools::TTimes times = BenchTools::MedianTimes(runs, [&] {
        const TGridRowSource rows(grid);
        const TReportLayout layout(GridReport::Load(grid, rows), rows, QString());
        for (int row = 0; row < layout.RowCount(); ++row)
            for (int column = 0; column < layout.ColumnCount(); ++column) {
                const std::optional<QByteArrayView> bytes = layout.Utf8(row, column);
                qsizetype units = 0;
                sink += bytes && XmlText::IsPlainUtf8(*bytes, units) ? units : layout.Text(row, column).size();
            }
    });
    if (sink < 0)
        std::printf("impossible\n");
    return times;
}

// What an ods file's date cells carry beyond the cell reading: the text shown beside the value, read from the grid
// once a day and column (the first cell of each), with a fresh source each run as each export has one.
BenchTools::TTimes DateTextReading(int runs, const TDBGrid& grid, int& texts) {
    std::vector<std::pair<int, int>> firstCells;
    {
        const TGridRowSource rows(grid);
        std::vector<TDayTable<bool>> seen(size_t(rows.ColumnCount()));
        for (int row = 0; row < rows.RowCount(); ++row)
            for (int column = 0; column < rows.ColumnCount(); ++column) {
                if (rows.ColumnKind(column) != TRowSource::TColumnKind::Date)
                    continue;
                const TSheetCell cell = TSheetCell::Read(rows, row, column);
                if (cell.Kind == TSheetCell::TKind::Date && !seen[size_t(column)].Find(cell.Value)) {
                    seen[size_t(column)].Add(cell.Value, true);
                    firstCells.emplace_back(row, column);
                }
            }
    }
    texts = int(firstCells.size());
    qint64 sink = 0;
    const BenchTools::TTimes times = BenchTools::MedianTimes(runs, [&] {
        const TGridRowSource rows(grid);
        for (const auto& [row, column] : firstCells) {
            const std::optional<QByteArrayView> bytes = rows.DisplayUtf8(row, column);
            sink += bytes ? bytes->size() : rows.DisplayText(row, column).size();
        }
    });
    if (sink < 0)
        std::printf("impossible\n");
    return times;
}

// A text of the xls string table as the records carry it, made before the clock starts: its characters in
// UTF-16 units, whether they fit one byte each, and those bytes.
struct TSstText {
    quint16 Units;
    bool Compressed;
    std::string Chars;
};

// SST, CONTINUE and EXTSST records of the given texts, split at the BIFF record limit as Excel reads them: a
// string header never splits, and characters running into a CONTINUE record repeat the option byte there.
void WriteSstRecords(std::string& out, const std::vector<const TSstText*>& texts, quint32 total) {
    constexpr size_t MaxData = 8224;
    auto put = [&out](auto value) {
        const auto little = qToLittleEndian(value);
        out.append(reinterpret_cast<const char*>(&little), sizeof little);
    };
    size_t recordStart = out.size();
    auto patchLength = [&] { qToLittleEndian(quint16(out.size() - recordStart - 4), out.data() + recordStart + 2); };
    auto room = [&] { return MaxData - (out.size() - recordStart - 4); };
    auto next = [&] {
        patchLength();
        recordStart = out.size();
        put(quint16(0x003C));
        put(quint16(0));
    };
    put(quint16(0x00FC));
    put(quint16(0));
    put(total);
    put(quint32(texts.size()));
    const size_t perBucket = std::max<size_t>(8, (texts.size() + 127) / 128);
    std::vector<std::pair<quint32, quint16>> buckets;
    for (size_t i = 0; i < texts.size(); ++i) {
        const TSstText& text = *texts[i];
        const size_t width = text.Compressed ? 1 : 2;
        if (room() < 3 + width)
            next();
        if (i % perBucket == 0)
            buckets.emplace_back(quint32(out.size()), quint16(out.size() - recordStart));
        put(text.Units);
        out.push_back(text.Compressed ? '\0' : '\1');
        for (size_t done = 0; done < text.Chars.size();) {
            if (room() < width) {
                next();
                out.push_back(text.Compressed ? '\0' : '\1');
            }
            const size_t count = std::min(room() / width * width, text.Chars.size() - done);
            out.append(text.Chars, done, count);
            done += count;
        }
    }
    patchLength();
    recordStart = out.size();
    put(quint16(0x00FF));
    put(quint16(0));
    put(quint16(perBucket));
    for (const auto& [position, offset] : buckets) {
        put(position);
        put(offset);
        put(quint16(0));
    }
    patchLength();
}

// What an xls workbook holds beyond its sheets' cells and the floor's plain write lacks: the shared string table
// of every text cell. Timed as a plain reference that moves with none of the program's code: every text cell's
// UTF-8 bytes ready-made, looked up in a std::unordered_map of views, and the table's records written from
// characters made ready beforehand (one table a run, as one export makes one). Its bytes are checked against
// the program's own table once, before the clock.
BenchTools::TTimes SharedStringTable(int runs, const TRowSource& rows, BenchTools::TTimes& own) {
    // One block of every text's bytes, and where each ends.
    QByteArray texts;
    std::vector<qsizetype> ends;
    for (int row = 0; row < rows.RowCount(); ++row)
        for (int column = 0; column < rows.ColumnCount(); ++column) {
            const TSheetCell cell = TSheetCell::ReadUtf8(rows, row, column);
            if (cell.Kind != TSheetCell::TKind::Text)
                continue;
            texts += cell.Utf8.isNull() ? cell.Text.toUtf8() : cell.Utf8.toByteArray();
            ends.push_back(texts.size());
        }
    std::vector<std::string_view> cells;
    cells.reserve(ends.size());
    qsizetype start = 0;
    for (const qsizetype end : ends) {
        cells.emplace_back(texts.constData() + start, size_t(end - start));
        start = end;
    }
    // Every distinct text's record characters.
    std::unordered_map<std::string_view, TSstText> ready;
    for (const std::string_view cell : cells) {
        if (ready.contains(cell))
            continue;
        const QString text = QString::fromUtf8(cell.data(), qsizetype(cell.size()));
        TSstText sst{quint16(text.size()), TBiffBuffer::IsCompressible(text), {}};
        if (sst.Compressed)
            sst.Chars = text.toLatin1().toStdString();
        else
            for (const QChar c : text) {
                sst.Chars.push_back(char(c.unicode() & 0xFF));
                sst.Chars.push_back(char(c.unicode() >> 8));
            }
        ready.emplace(cell, std::move(sst));
    }
    auto reference = [&](std::string& out) {
        std::unordered_map<std::string_view, quint32> indexes;
        std::vector<const TSstText*> unique;
        quint64 sum = 0;
        for (const std::string_view cell : cells) {
            const auto [at, added] = indexes.try_emplace(cell, quint32(unique.size()));
            if (added)
                unique.push_back(&ready.find(cell)->second);
            sum += at->second;
        }
        WriteSstRecords(out, unique, quint32(cells.size()));
        return sum;
    };
    {
        std::string out;
        reference(out);
        TSharedStrings strings;
        for (const std::string_view cell : cells)
            strings.AddUtf8(QByteArrayView(cell.data(), qsizetype(cell.size())));
        TBiffBuffer stream;
        strings.Write(stream);
        if (QByteArrayView(out.data(), qsizetype(out.size())) != stream.View())
            std::fprintf(stderr, "the reference string table differs from the program's\n");
    }
    quint64 sink = 0;
    const BenchTools::TTimes times = BenchTools::MedianTimes(runs, [&] {
        std::string out;
        sink += reference(out);
        sink += out.size();
    });
    // The program's own table on the same cells, printed beside the reference so that both can be read; the
    // texts go in batches with their slots asked for first, as the writer gives them.
    own = BenchTools::MedianTimes(runs, [&] {
        TSharedStrings strings;
        constexpr size_t Batch = 96;
        std::vector<TSharedStrings::TKey> keys(Batch);
        for (size_t first = 0; first < cells.size(); first += Batch) {
            const size_t count = std::min(Batch, cells.size() - first);
            for (size_t i = 0; i < count; ++i) {
                const std::string_view cell = cells[first + i];
                keys[i] = TSharedStrings::Key(QByteArrayView(cell.data(), qsizetype(cell.size())));
                strings.FetchSlot(keys[i]);
            }
            for (size_t i = 0; i < count; ++i)
                strings.FetchText(keys[i]);
            for (size_t i = 0; i < count; ++i)
                sink += strings.Add(keys[i]);
        }
        TBiffBuffer stream;
        strings.Write(stream);
        sink += quint64(stream.Size());
    });
    if (sink == 0 && !cells.empty())
        std::printf("impossible\n");
    return times;
}

// Answers the save dialog with one file and format, and swallows the message after the export.
class TBenchDialogs : public TQtDialogService {
public:
    TSaveAnswer Answer;
    TSaveAnswer SaveFile(const QString&, const QString&, const QString&) override { return Answer; }
    void Message(const QString&, const QString&, Icon) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && QByteArray(argv[1]) == "--child") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return Child(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                     QString::fromLocal8Bit(argv[4]));
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    // A program folder of its own: its database the library itself (linked), its templates those installed.
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    if (!QFile::link(file, folder.filePath(QStringLiteral("Data/DB.sqlite"))) ||
        !QFile::link(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports"),
                     folder.filePath(QStringLiteral("Data/Reports")))) {
        std::fprintf(stderr, "cannot link %s into the program folder\n", qPrintable(file));
        return 1;
    }
    // No day's copy of the library: the first export's process would otherwise copy and check the whole file on
    // the backup thread while it exports, and its processor time would count that work.
    QFile config(folder.filePath(QStringLiteral("Data/config.ini")));
    if (!config.open(QIODevice::WriteOnly) || config.write("[Main]\nBackupsKeep=0\n") < 0) {
        std::fprintf(stderr, "cannot write the program folder's settings\n");
        return 1;
    }
    config.close();
    QTemporaryDir dir;

    TDM dm;
    dm.DB.SetDatabaseName(file);
    DBOperations::OpenDatabase();
    QWidget form;
    form.setObjectName(QStringLiteral("MainFm"));
    TDataSet listQr(dm.DB, QStringLiteral("MainFm"));
    listQr.SetSQL(JournalBaseSQL());
    listQr.Open();
    auto* grid = new TDBGrid(&form);
    grid->SetColumns(JournalColumns());
    grid->SetDataSet(&listQr);
    const TGridRowSource rows(*grid);

    std::printf("export of the journal: %d rows x %d columns; %d rounds of one fresh program process an export, then "
                "its floor and the cell reading in this process, medians (x': the median of the rounds' own); load "
                "average %s; free page reporting to a host: %s\n",
                rows.RowCount(), rows.ColumnCount(), runs, qPrintable(BenchTools::LoadAverage()),
                qPrintable(PageReporting()));
    std::printf("  %-5s %17s %17s %6s %6s  %8s %6s  %7s %7s %7s  %8s %8s\n", "", "program wall/cpu", "floor wall/cpu",
                "wall x", "cpu x", "cells", "cpu x'", "before", "peak", "after", "file", "in-proc.");
    TBenchDialogs dialogs;
    // The report templates are found from the data folder, as the program finds them.
    QDir::setCurrent(folder.filePath(QStringLiteral("Data")));
    std::vector<double> sheetReadings, reportReadings;
    double xlsProgramCpu = 0;
    double xlsFloorCpu = 0;
    double odsProgramCpu = 0;
    double odsFloorCpu = 0;
    for (int format = ExportFormats::Xls; format <= ExportFormats::Text; ++format) {
        const QString name = QString::fromLatin1(FormatNames[format - 1]);
        const QString target = dir.filePath(QStringLiteral("program.") + name);
        const bool report = format == ExportFormats::Html || format == ExportFormats::Text;
        // Every floor is given its cells ready-made (xlsx), its parts (ods) or its bytes (the rest); the cells must
        // be read from the grid first whoever writes them. The three are timed round by round, so that the
        // machine's slow spells fall on the program and its floor alike.
        std::vector<double> times, processorTimes, floorWalls, floorTimes, readings, ratios;
        std::function<void()> floorRun;
        TProgramRun run;
        for (int i = 0; i < runs; ++i) {
            run = RunChild(folder.path(), format, target);
            times.push_back(run.Ms);
            processorTimes.push_back(run.ProcessorMs);
            if (!floorRun)
                floorRun = Floor(format, rows, target, dir.filePath(QStringLiteral("floor.") + name));
            const BenchTools::TTimes floorTimed = BenchTools::MedianTimes(1, floorRun);
            floorWalls.push_back(floorTimed.Wall);
            floorTimes.push_back(floorTimed.Processor);
            readings.push_back((report ? ReportCellReading(1, *grid) : SheetCellReading(1, *grid)).Processor);
            (report ? reportReadings : sheetReadings).push_back(readings.back());
            ratios.push_back(run.ProcessorMs / (floorTimed.Processor + readings.back()));
        }
        const double program = BenchTools::MedianOf(times);
        const double programCpu = BenchTools::MedianOf(processorTimes);
        const BenchTools::TTimes floor{BenchTools::MedianOf(floorWalls), BenchTools::MedianOf(floorTimes)};
        const BenchTools::TTimes reading{-1, BenchTools::MedianOf(readings)};
        // The earlier figure of this bench: the same export repeated in one process.
        dialogs.Answer = {dir.filePath(QStringLiteral("inproc.") + name), format};
        TDialogService::SetInstance(&dialogs);
        const double inProcess = BenchTools::MedianMs(runs, [&] { ExportGrid(*grid, QString()); });
        TDialogService::SetInstance(nullptr);
        const double floorWithCells = floor.Processor + reading.Processor;
        xlsProgramCpu = format == ExportFormats::Xls ? programCpu : xlsProgramCpu;
        xlsFloorCpu = format == ExportFormats::Xls ? floorWithCells : xlsFloorCpu;
        odsProgramCpu = format == ExportFormats::Ods ? programCpu : odsProgramCpu;
        odsFloorCpu = format == ExportFormats::Ods ? floorWithCells : odsFloorCpu;
        std::printf("  %-5s %7.0f/%6.0f ms %7.0f/%6.0f ms %5.2fx %5.2fx  %5.0f ms %5.2fx  %7.1f %7.1f %7.1f  %6.1f MiB "
                    "%6.0f ms\n",
                    FormatNames[format - 1], program, programCpu, floor.Wall, floor.Processor, program / floor.Wall,
                    programCpu / floor.Processor, reading.Processor, BenchTools::MedianOf(ratios), run.Before, run.Peak,
                    run.After, double(QFileInfo(target).size()) / 1048576.0, inProcess);
        QFile::remove(target);
        QFile::remove(dir.filePath(QStringLiteral("floor.") + name));
        QFile::remove(dir.filePath(QStringLiteral("inproc.") + name));
    }
    std::printf(
        "  (memory in MiB, resident in the program process: before the export, its peak, after it; \"cells\": the\n"
        "  processor time of reading every cell from the grid, added to the floor's for cpu x')\n");
    std::printf("  every cell read from the grid alone, cpu, median of the rounds: as the spreadsheet writers read it "
                "%.0f ms, as the web page and text writers read it %.0f ms\n",
                BenchTools::MedianOf(sheetReadings), BenchTools::MedianOf(reportReadings));
    BenchTools::TTimes ownTable;
    const BenchTools::TTimes table = SharedStringTable(runs, rows, ownTable);
    std::printf(
        "  xls: its shared string table alone, which the plain write lacks (a std::unordered_map over every text "
        "cell's UTF-8 ready-made, the records from ready characters), wall/cpu %.0f/%.0f ms; cpu x' with it "
        "%.2fx\n",
        table.Wall, table.Processor, xlsProgramCpu / (xlsFloorCpu + table.Processor));
    std::printf(
        "  xls: the program's own string table on the same cells, wall/cpu %.0f/%.0f ms; cpu x' with it %.2fx\n",
        ownTable.Wall, ownTable.Processor, xlsProgramCpu / (xlsFloorCpu + ownTable.Processor));
    int dateTexts = 0;
    const BenchTools::TTimes dateReading = DateTextReading(runs, *grid, dateTexts);
    std::printf("  ods: the text shown of each date column's days read once a day (%d texts), which the cell reading "
                "lacks, wall/cpu %.0f/%.0f ms; cpu x' with it %.2fx\n",
                dateTexts, dateReading.Wall, dateReading.Processor,
                odsProgramCpu / (odsFloorCpu + dateReading.Processor));

    const double before = BenchTools::ResidentMiB();
    QElapsedTimer clock;
    clock.start();
    const TGridRowSource printed(*grid);
    const TReportLayout layout(TReportTemplate::Load(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/RL_page.lrf")),
                               printed, QString());
    TReportPreview preview(layout);
    preview.show();
    while (preview.View->PaintedPages() == 0 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const double firstPage = double(clock.nsecsElapsed()) / 1e6;
    std::printf("  print preview: %d pages, first page on screen after %.1f ms (goal <= 2000 ms)\n",
                preview.PageCount(), firstPage);
    std::printf(
        "  resident memory: %.1f MiB with the preview open (%.1f MiB before it; goal < 400 MiB), peak %.1f MiB\n",
        BenchTools::ResidentMiB(), before, BenchTools::PeakResidentMiB());
    return 0;
}
