#include "import/ImportSummary.h"

#include "storage/DatabaseImport.h"

#include <QFileInfo>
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
    if (result.JournalPresent > 0)
        parts << QStringLiteral("записей прочитанного, которые уже были: %1").arg(result.JournalPresent);
    if (result.RowsSkipped() > 0)
        parts << QStringLiteral("пропущено записей без книги: %1").arg(result.RowsSkipped());
    if (result.RowsRefused > 0) {
        QString refused = QStringLiteral("не импортировано записей со слишком длинными значениями: %1 (%2")
                              .arg(result.RowsRefused)
                              .arg(result.RefusedNamed.join(QStringLiteral("; ")));
        if (result.RowsRefused > result.RefusedNamed.size())
            refused += QStringLiteral("; …");
        parts << refused + QLatin1Char(')');
    }
    return Done + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

QString OfSheet(const TSheetImport::TResult& result) {
    const int present = qMax(0, result.RowsStaged - result.BooksAdded);
    return Done + QStringLiteral(": ") + Added(result.AuthorsAdded, result.BooksAdded) +
           QStringLiteral("; уже были в библиотеке: %1").arg(present);
}

QString NothingInSheet(const QString& path, const TSheetImport::TResult& result) {
    const QString file = QFileInfo(path).fileName();
    if (result.LastRow == 0)
        return QStringLiteral("Нечего импортировать: первый лист файла «%1» пуст.").arg(file);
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

} // namespace ImportSummary
