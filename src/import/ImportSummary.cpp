/*
 * Formats the line the import window shows after a database, sheet or tracker import. It also
 * formats why an import found nothing, and the list of skipped export rows. Each function only
 * turns the counts of an import result into text. The parts of a summary follow the shared success
 * phrase and are joined by "; ".
 */
#include "import/ImportSummary.h"

#include "storage/DatabaseImport.h"

#include <QFileInfo>
#include <QStringList>

namespace {
const QString Done = QStringLiteral("Импорт успешно завершен");

QString Added(int authors, int books) {
    return QStringLiteral("добавлено авторов: %1, книг: %2").arg(authors).arg(books);
}

// The rows left out for too long a value: how many, and the first of them named.
QString Refused(int count, const QStringList& named) {
    QString text = QStringLiteral("не импортировано записей со слишком длинными значениями: %1 (%2")
                       .arg(count)
                       .arg(named.join(QStringLiteral("; ")));
    // An ellipsis marks refused rows that are not named. For example, 5 refused rows with 3 names
    // gives "…: 5 (a; b; c; …)".
    if (count > named.size())
        text += QStringLiteral("; …");
    return text + QLatin1Char(')');
}
} // namespace

namespace ImportSummary {

QString OfDatabase(const TDatabaseImportResult& result) {
    QStringList parts{
        Added(result.AuthorsAdded, result.BooksAdded),
        QStringLiteral("уже были в библиотеке: %1").arg(result.BooksPresent),
        QStringLiteral("планов: %1, записей прочитанного: %2").arg(result.PlansAdded).arg(result.JournalAdded)};
    // Journal duplicates, skipped rows and refused rows are added only when their count is above
    // zero, so a plain import lists just the four fixed counts.
    if (result.JournalPresent > 0)
        parts << QStringLiteral("записей прочитанного, которые уже были: %1").arg(result.JournalPresent);
    if (result.RowsSkipped() > 0)
        parts << QStringLiteral("пропущено записей без книги: %1").arg(result.RowsSkipped());
    if (result.RowsRefused > 0)
        parts << Refused(result.RowsRefused, result.RefusedNamed);
    return Done + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

QString OfSheet(const TSheetImport::TResult& result) {
    // Staged rows that did not become new books count as already present. For example, 12 staged
    // rows with 9 added books gives 3. qMax keeps the figure from going below zero.
    const int present = qMax(0, result.RowsStaged - result.BooksAdded);
    QString text = Done + QStringLiteral(": ") + Added(result.AuthorsAdded, result.BooksAdded) +
                   QStringLiteral("; уже были в библиотеке: %1").arg(present);
    if (result.RowsRefused > 0)
        text += QStringLiteral("; ") + Refused(result.RowsRefused, result.RefusedNamed);
    return text;
}

QString NothingInSheet(const QString& path, const TSheetImport::TResult& result) {
    const QString file = QFileInfo(path).fileName();
    // The causes are tested in order: an empty sheet, then refused rows, then a start row past the
    // last filled row, and only then blank mask columns. For example, start row 50 on a sheet
    // whose last filled row is 40 gives the third message.
    if (result.LastRow == 0)
        return QStringLiteral("Нечего импортировать: первый лист файла «%1» пуст.").arg(file);
    if (result.RowsRefused > 0)
        return QStringLiteral("Нечего импортировать: в файле «%1» %2.")
            .arg(file, Refused(result.RowsRefused, result.RefusedNamed));
    if (result.StartRow > result.LastRow)
        return QStringLiteral("Нечего импортировать: в файле «%1» импорт начинается со строки %2, "
                              "а последняя заполненная строка первого листа — %3.")
            .arg(file)
            .arg(result.StartRow)
            .arg(result.LastRow);
    return QStringLiteral("Нечего импортировать: в файле «%1» в строках с %2 по %3 столбцы маски пусты.")
        .arg(file)
        .arg(result.StartRow)
        .arg(result.LastRow);
}

QString OfTracker(const TTrackerImport::TResult& result) {
    QString text = Done + QStringLiteral(" (%1): строк: %2; добавлено книг: %3, записей прочитанного: %4, планов: %5")
                              .arg(TrackerMapping::KindName(result.Kind))
                              .arg(result.Added.Rows)
                              .arg(result.Added.Books)
                              .arg(result.Added.Readings)
                              .arg(result.Added.Plans);
    if (!result.Skipped.isEmpty())
        text += QStringLiteral("; пропущено строк: %1 (список ниже)").arg(result.Skipped.size());
    return text;
}

QString NothingInTracker(const QString& path, const TTrackerImport::TResult& result) {
    const QString file = QFileInfo(path).fileName();
    // With no skipped rows, an empty result can only mean that the file held its header and
    // nothing else.
    if (result.Skipped.isEmpty())
        return QStringLiteral("Нечего импортировать: в файле «%1» нет строк после заголовка.").arg(file);
    return QStringLiteral("Нечего импортировать: все строки файла «%1» (%2) пропущены, причины — в списке.")
        .arg(file)
        .arg(result.Skipped.size());
}

QString SkippedRows(const QString& path, const TTrackerImport::TResult& result) {
    // Returns an empty string when no row was skipped. Otherwise it returns a header line naming
    // the file, followed by one line per row in the order of result.Skipped.
    if (result.Skipped.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("Пропущенные строки файла %1:").arg(QFileInfo(path).fileName())};
    for (const TrackerSkipRec& skip : result.Skipped)
        lines << QStringLiteral("Строка %1: «%2» — %3").arg(skip.Line).arg(skip.Title, skip.Reason);
    return lines.join(QLatin1Char('\n'));
}

} // namespace ImportSummary
