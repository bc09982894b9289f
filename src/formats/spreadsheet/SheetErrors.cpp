/*
 * Builds the messages for an import that fails and throws each as ESpreadsheetError through Raise,
 * so every public function here ends by throwing. Each message is a Russian sentence with the file
 * name in guillemets, followed by a second line with the full path in native separators.
 */
#include "formats/spreadsheet/SheetErrors.h"

#include <QDir>
#include <QFileInfo>

namespace SheetErrors {

namespace {

// before + «file name» + after, and the full path on a line of its own. Joined, not formatted: a reader's own
// detail may hold a percent sign.
[[noreturn]] void Raise(const QString& path, const QString& before, const QString& after) {
    // For a/b/list.xlsx, Damaged gives «list.xlsx» inside its sentence and then the line
    // a/b/list.xlsx, with backslashes on Windows.
    throw ESpreadsheetError(before + QStringLiteral("«") + QFileInfo(path).fileName() + QStringLiteral("»") + after +
                            QLatin1Char('\n') + QDir::toNativeSeparators(path));
}

// The expected format comes from the suffix alone: list.XLSX gets the xlsx wording, and an unknown
// suffix such as dat is shown as is, lowercased.
QString Expected(const QString& path) {
    return FormatName(QFileInfo(path).suffix());
}

} // namespace

QString FormatName(const QString& extension) {
    const QString ext = extension.toLower();
    if (ext == QLatin1String("xls"))
        return QStringLiteral("книга Excel 97–2003 (xls)");
    if (ext == QLatin1String("xlsx"))
        return QStringLiteral("книга Excel (xlsx)");
    if (ext == QLatin1String("ods"))
        return QStringLiteral("таблица OpenDocument (ods)");
    // The three text-table extensions share one wording, with the extension itself in parentheses.
    if (ext == QLatin1String("csv") || ext == QLatin1String("tsv") || ext == QLatin1String("txt"))
        return QStringLiteral("текстовая таблица (%1)").arg(ext);
    return ext;
}

void Unsupported(const QString& path) {
    Raise(path, QStringLiteral("Файл "),
          QStringLiteral(" не может быть импортирован: поддерживаются только таблицы xls, xlsx, ods и текстовые "
                         "таблицы csv, tsv, txt."));
}

void Unreadable(const QString& path, const QString& reason) {
    Raise(path, QStringLiteral("Не удалось открыть файл "), QStringLiteral(": ") + reason);
}

void NotRegular(const QString& path, const QString& refusal) {
    Raise(path, QStringLiteral("Файл "),
          QStringLiteral(" не может быть импортирован: это %1, а не обычный файл.").arg(refusal));
}

void Empty(const QString& path) {
    Raise(path, QStringLiteral("Файл "), QStringLiteral(" пуст: в нём нет таблицы."));
}

void NotWorkbook(const QString& path) {
    Raise(path, QStringLiteral("Файл "),
          QStringLiteral(" не является таблицей: по расширению это ") + Expected(path) +
              QStringLiteral(", но содержимое другое."));
}

// Both formats appear: first the one expected from the path's suffix, then actual as the caller
// gives it.
void Mismatch(const QString& path, const QString& actual) {
    Raise(path, QStringLiteral("Содержимое файла "),
          QStringLiteral(" не соответствует расширению: по расширению это ") + Expected(path) +
              QStringLiteral(", а по содержимому — ") + actual +
              QStringLiteral(". Исправьте расширение или сохраните таблицу в нужном формате."));
}

void Damaged(const QString& path, const QString& detail) {
    QString after = QStringLiteral(" повреждён или записан не полностью: таблицу из него прочитать нельзя.");
    // The detail is added in parentheses only when it is non-empty, so Damaged(path) ends at the
    // fixed sentence.
    if (!detail.isEmpty())
        after += QStringLiteral(" (") + detail + QLatin1Char(')');
    Raise(path, QStringLiteral("Файл "), after);
}

void NotCsv(const QString& path, const QString& detail) {
    Raise(path, QStringLiteral("Файл "),
          QStringLiteral(" нельзя прочитать как текстовую таблицу (CSV): ") + detail + QLatin1Char('.'));
}

void Password(const QString& path) {
    Raise(path, QStringLiteral("Файл "),
          QStringLiteral(" защищён паролем. Снимите защиту в программе, в которой таблица создана, сохраните её "
                         "и повторите импорт."));
}

void NoSheet(const QString& path) {
    Raise(path, QStringLiteral("В файле "), QStringLiteral(" нет ни одного листа."));
}

// what and limit are joined as given, so a percent sign or %1 in them reaches the user unchanged.
void TooLarge(const QString& path, const QString& what, const QString& limit) {
    Raise(path, QStringLiteral("Файл "),
          QStringLiteral(" слишком велик для импорта: ") + what + QStringLiteral(" (предел — ") + limit +
              QStringLiteral(")."));
}

} // namespace SheetErrors
