#include "formats/spreadsheet/CsvReader.h"

#include "formats/spreadsheet/CsvParser.h"
#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace CsvReader {

namespace {

constexpr qint64 PieceBytes = qint64(1) << 20;

struct TEncoding {
    QStringDecoder Decoder;
    // Without a byte order mark the bytes are tried as UTF-8 first.
    bool Guessed = false;
};

TEncoding Detect(const QByteArray& head) {
    if (head.startsWith("\xEF\xBB\xBF"))
        return {QStringDecoder(QStringConverter::Utf8), false};
    if (head.startsWith("\xFF\xFE"))
        return {QStringDecoder(QStringConverter::Utf16LE), false};
    if (head.startsWith("\xFE\xFF"))
        return {QStringDecoder(QStringConverter::Utf16BE), false};
    return {QStringDecoder(QStringConverter::Utf8), true};
}

// Thrown inside when bytes taken for UTF-8 are not; the file is then read again as Windows-1251.
struct TNotUtf8 {};

std::vector<int> ReadWith(QFile& file, QStringDecoder& decoder, bool strictUtf8, TSheetCells& cells, QChar separator) {
    TCsvParser parser(cells, separator);
    file.seek(0);
    QByteArray piece;
    while (!file.atEnd()) {
        piece = file.read(PieceBytes);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            SheetErrors::Unreadable(cells.Path(), file.errorString());
        const QString text = decoder(piece);
        if (strictUtf8 && decoder.hasError())
            throw TNotUtf8();
        parser.Feed(text);
    }
    // A sequence cut by the end of the file is dropped: the rest of the file is plainly UTF-8.
    parser.Finish();
    return parser.RowLines();
}

} // namespace

bool IsTextTable(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1StringView("csv") || ext == QLatin1StringView("tsv") || ext == QLatin1StringView("txt");
}

std::vector<int> Read(const QString& path, TSheetCells& cells) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        SheetErrors::Unreadable(path, file.errorString());
    const QChar separator =
        QFileInfo(path).suffix().compare(QLatin1StringView("tsv"), Qt::CaseInsensitive) == 0 ? QChar(u'\t') : QChar();
    TEncoding encoding = Detect(file.peek(4));
    if (!encoding.Guessed)
        return ReadWith(file, encoding.Decoder, false, cells, separator);
    try {
        return ReadWith(file, encoding.Decoder, true, cells, separator);
    } catch (const TNotUtf8&) {
        cells.Clear();
        QStringDecoder windows("windows-1251");
        if (!windows.isValid())
            SheetErrors::NotCsv(path, QStringLiteral("текст не в UTF-8, а кодировка Windows-1251 недоступна"));
        return ReadWith(file, windows, false, cells, separator);
    }
}

} // namespace CsvReader
