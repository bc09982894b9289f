#include "import/ImportSummary.h"

#include "storage/DatabaseImport.h"

#include <QStringList>

namespace {
const QString Done = QStringLiteral("Импорт успешно завершен");

QString Added(int authors, int books) {
    return QStringLiteral("добавлено авторов: %1, книг: %2").arg(authors).arg(books);
}
} // namespace

namespace ImportSummary {

QString OfDatabase(const TDatabaseImportResult& result) {
    QStringList parts{
        Added(result.AuthorsAdded, result.BooksAdded),
        QStringLiteral("уже были в библиотеке: %1").arg(result.BooksPresent),
        QStringLiteral("планов: %1, записей прочитанного: %2").arg(result.PlansAdded).arg(result.JournalAdded)};
    if (result.RowsSkipped() > 0)
        parts << QStringLiteral("пропущено записей без книги: %1").arg(result.RowsSkipped());
    return Done + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

QString OfSheet(const TSheetImport::TResult& result) {
    const int present = qMax(0, result.RowsStaged - result.BooksAdded);
    return Done + QStringLiteral(": ") + Added(result.AuthorsAdded, result.BooksAdded) +
           QStringLiteral("; уже были в библиотеке: %1").arg(present);
}

} // namespace ImportSummary
