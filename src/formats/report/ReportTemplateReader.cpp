/*
 * Parses a template file of bracketed sections and name = value lines into a TReportTemplate. Read
 * decodes the bytes as strict UTF-8 and feeds each trimmed line to ReadLine. ReadLine tracks the
 * current section and hands entries to SetReport, SetPart or AddColumn. FSigned records that
 * [Report] has set Format, which must happen before any other entry. FLine counts lines so that
 * Fail can name the line, and every problem throws through Fail, so a returned template has passed
 * all checks.
 */
#include "formats/report/ReportTemplateReader.h"

#include "formats/report/ReportError.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The names allowed between percent signs in header and footer texts.
const QStringList Variables = {QStringLiteral("Title"), QStringLiteral("Page"), QStringLiteral("Pages")};

bool ReadPart(const QString& key, int& part) {
    static const QStringList names = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
    // Indexes 0, 1 and 2 follow the Left, Center, Right enum order, so the found index is the
    // array slot; -1 marks an unknown key, and the match is case-sensitive.
    part = int(names.indexOf(key));
    return part >= 0;
}

bool ReadAlignment(const QString& text, Qt::Alignment& alignment) {
    if (text == QLatin1String("left"))
        alignment = Qt::AlignLeft;
    else if (text == QLatin1String("center"))
        alignment = Qt::AlignHCenter;
    else if (text == QLatin1String("right"))
        alignment = Qt::AlignRight;
    else
        return false;
    return true;
}

} // namespace

TReportTemplateReader::TReportTemplateReader(const QString& fileName, const QByteArray& bytes)
    : FFileName(fileName), FBytes(bytes) {}

TReportTemplate TReportTemplateReader::Read() {
    // The whole byte array goes through one decoder, so any invalid sequence anywhere sets
    // hasError.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(FBytes);
    if (decode.hasError())
        Fail(QStringLiteral("файл не является текстом в кодировке UTF-8"));
    FTemplate.FFileName = FFileName;
    // Splitting on \n leaves a \r at the end of CRLF lines, which trimmed() removes.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        ++FLine;
        ReadLine(line.trimmed());
    }
    // Cleared so the final checks report the file without a line number.
    FLine = 0;
    if (!FSigned)
        Fail(QStringLiteral("нет раздела [Report] с Format=%1").arg(QLatin1String(FormatName)));
    if (FTemplate.FColumns.isEmpty())
        Fail(QStringLiteral("в разделе [Columns] нет столбцов"));
    return FTemplate;
}

void TReportTemplateReader::ReadLine(const QString& line) {
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
        return;
    if (line.startsWith(QLatin1Char('['))) {
        static const QStringList sections = {QStringLiteral("Report"), QStringLiteral("PageHeader"),
                                             QStringLiteral("Columns"), QStringLiteral("PageFooter")};
        // A header must be exactly [Name] with a known name; a repeated section is accepted and
        // simply continues.
        if (!line.endsWith(QLatin1Char(']')) || !sections.contains(line.mid(1, line.size() - 2)))
            Fail(QStringLiteral("неизвестный раздел %1").arg(line));
        FSection = line.mid(1, line.size() - 2);
        return;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // equals <= 0 covers both a missing '=' (-1) and an empty name such as "=x" (0).
    if (equals <= 0)
        Fail(QStringLiteral("ожидалось «имя = значение», а написано «%1»").arg(line));
    if (FSection.isEmpty())
        Fail(QStringLiteral("строка «%1» стоит перед первым разделом").arg(line));
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    // Any entry outside [Report] before Format has been seen fails, so a file that opens with
    // [Columns] is refused.
    if (FSection != QLatin1String("Report") && !FSigned)
        Fail(QStringLiteral("файл должен начинаться с [Report] и Format=%1").arg(QLatin1String(FormatName)));
    if (FSection == QLatin1String("Report"))
        SetReport(key, value);
    else if (FSection == QLatin1String("PageHeader"))
        SetPart(FTemplate.FHeader, key, value);
    else if (FSection == QLatin1String("PageFooter"))
        SetPart(FTemplate.FFooter, key, value);
    else
        AddColumn(key, value);
}

void TReportTemplateReader::SetReport(const QString& key, const QString& value) {
    if (key == QLatin1String("Format")) {
        if (value != QLatin1String(FormatName))
            Fail(QStringLiteral("неизвестный формат «%1»").arg(value));
        FSigned = true;
        return;
    }
    // Format must be the first entry of [Report]; an Orientation or FontSize line ahead of it
    // fails.
    if (!FSigned)
        Fail(QStringLiteral("первой записью должна быть Format=%1").arg(QLatin1String(FormatName)));
    if (key == QLatin1String("Orientation") &&
        (value == QLatin1String("Portrait") || value == QLatin1String("Landscape"))) {
        FTemplate.FLandscape = value == QLatin1String("Landscape");
        return;
    }
    // Name and value are checked together, so an unknown key and a bad value end in the same
    // message.
    bool ok = false;
    const int size = value.toInt(&ok);
    // Font sizes run from 4 to 72 points; "abc" or 80 fails.
    if (key == QLatin1String("FontSize") && ok && size >= 4 && size <= 72) {
        FTemplate.FFontSize = size;
        return;
    }
    Fail(QStringLiteral("неверная запись %1=%2").arg(key, value));
}

void TReportTemplateReader::SetPart(TReportTemplate::TParts& parts, const QString& key, const QString& value) {
    int part = 0;
    if (!ReadPart(key, part))
        Fail(QStringLiteral("неизвестная часть %1 (нужна Left, Center или Right)").arg(key));
    CheckVariables(value);
    // A repeated key in the same section replaces the earlier text.
    parts[size_t(part)] = value;
}

void TReportTemplateReader::AddColumn(const QString& field, const QString& value) {
    // "Name | 80 | left" splits into three items; a caption that contains | yields more than three
    // and fails.
    const QStringList items = value.split(QLatin1Char('|'));
    if (items.size() != 3)
        Fail(QStringLiteral("столбец %1: ожидалось «заголовок | ширина | выравнивание»").arg(field));
    TReportColumn column;
    column.Field = field;
    column.Caption = items.at(0).trimmed();
    bool ok = false;
    column.Width = items.at(1).trimmed().toInt(&ok);
    if (!ok || column.Width <= 0 || column.Width > 10000)
        Fail(QStringLiteral("столбец %1: неверная ширина «%2»").arg(field, items.at(1).trimmed()));
    if (!ReadAlignment(items.at(2).trimmed(), column.Alignment))
        Fail(QStringLiteral("столбец %1: неверное выравнивание «%2» (нужно left, center или right)")
                 .arg(field, items.at(2).trimmed()));
    // Field names must be unique regardless of case, so Date and date clash.
    for (const TReportColumn& other : std::as_const(FTemplate.FColumns))
        if (other.Field.compare(field, Qt::CaseInsensitive) == 0)
            Fail(QStringLiteral("столбец %1 указан дважды").arg(field));
    FTemplate.FColumns.append(column);
}

void TReportTemplateReader::CheckVariables(const QString& text) const {
    // Each match runs only to the next %, so "%Page% of %Pages%" yields Page and Pages and the
    // text between them is never read as a name; "%%" gives an empty name, which is let through.
    static const QRegularExpression variable(QStringLiteral("%([^%]*)%"));
    for (const QRegularExpressionMatch& match : variable.globalMatch(text)) {
        const QString name = match.captured(1);
        if (!name.isEmpty() && !Variables.contains(name))
            Fail(QStringLiteral("неизвестная переменная %%1%").arg(name));
    }
}

void TReportTemplateReader::Fail(const QString& problem) const {
    const QString file = QDir::toNativeSeparators(FFileName);
    if (FLine > 0)
        throw EReportError(
            QStringLiteral("Шаблон отчета «%1» поврежден: строка %2: %3").arg(file, QString::number(FLine), problem));
    throw EReportError(QStringLiteral("Шаблон отчета «%1» поврежден: %2").arg(file, problem));
}
