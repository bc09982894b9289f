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

// How the bytes of the file become the UTF-8 the parser reads.
enum class TSource { Utf8, GuessedUtf8, Decoded };

struct TEncoding {
    TSource Source = TSource::GuessedUtf8;
    // For text that is not UTF-8: UTF-16 or Windows-1251.
    QStringDecoder Decoder;
    qint64 Start = 0;
};

TEncoding Detect(const QByteArray& head) {
    if (head.startsWith("\xEF\xBB\xBF"))
        return {TSource::Utf8, QStringDecoder(), 3};
    if (head.startsWith("\xFF\xFE"))
        return {TSource::Decoded, QStringDecoder(QStringConverter::Utf16LE), 0};
    if (head.startsWith("\xFE\xFF"))
        return {TSource::Decoded, QStringDecoder(QStringConverter::Utf16BE), 0};
    return {TSource::GuessedUtf8, QStringDecoder(), 0};
}

// Thrown inside when bytes taken for UTF-8 are not; the file is then read again as Windows-1251.
struct TNotUtf8 {};

// The bytes at the end that begin a UTF-8 sequence the piece does not finish.
qsizetype UnfinishedTail(const QByteArray& bytes) {
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = uchar(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// UTF-8 bytes pass as they are, once checked; a sequence cut by the end of the piece waits for the next one.
QByteArray ToUtf8(TEncoding& encoding, QByteArray& carry, QByteArray piece) {
    if (encoding.Source == TSource::Decoded)
        return QString(encoding.Decoder(piece)).toUtf8();
    if (!carry.isEmpty())
        piece.prepend(carry);
    const qsizetype tail = UnfinishedTail(piece);
    carry = piece.right(tail);
    piece.chop(tail);
    if (QByteArrayView(piece).isValidUtf8())
        return piece;
    if (encoding.Source == TSource::GuessedUtf8)
        throw TNotUtf8();
    return QString::fromUtf8(piece).toUtf8();
}

std::vector<int> ReadWith(QFile& file, TEncoding& encoding, TSheetCells& cells, char separator) {
    TCsvParser parser(cells, separator);
    file.seek(encoding.Start);
    QByteArray carry;
    while (!file.atEnd()) {
        QByteArray piece = file.read(PieceBytes);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            SheetErrors::Unreadable(cells.Path(), file.errorString());
        const QByteArray text = ToUtf8(encoding, carry, std::move(piece));
        parser.Feed(std::string_view(text.constData(), size_t(text.size())));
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
    const char separator =
        QFileInfo(path).suffix().compare(QLatin1StringView("tsv"), Qt::CaseInsensitive) == 0 ? '\t' : char(0);
    TEncoding encoding = Detect(file.peek(4));
    if (encoding.Source != TSource::GuessedUtf8)
        return ReadWith(file, encoding, cells, separator);
    try {
        return ReadWith(file, encoding, cells, separator);
    } catch (const TNotUtf8&) {
        cells.Clear();
        TEncoding windows{TSource::Decoded, QStringDecoder("windows-1251"), 0};
        if (!windows.Decoder.isValid())
            SheetErrors::NotCsv(path, QStringLiteral("текст не в UTF-8, а кодировка Windows-1251 недоступна"));
        return ReadWith(file, windows, cells, separator);
    }
}

} // namespace CsvReader
