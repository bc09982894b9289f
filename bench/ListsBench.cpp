// Book lists on a large library with a 10,000-book list: writing and reading the list file, showing the list in
// the lists window, and a filter keystroke in the list editor's library grid, beside the same statements in
// SQLite alone and in the sqlite3 shell.
#include "BenchTools.h"
#include "ProgramFolder.h"
#include "booklists/ListAddFm.h"
#include "booklists/ListsFm.h"
#include "formats/booklist/ListDocument.h"
#include "formats/booklist/ListOperations.h"
#include "formats/booklist/XMLList.h"
#include "output/FilterEdit.h"
#include "shell/DataFolder.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLText.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Caps both the LIMIT in LibraryBooks and the size of the list written to the file.
constexpr int ListBooks = 10000;

void Settle() {
    QApplication::processEvents();
}

// Reading() stays true while the data set is still fetching rows in steps from the event loop;
// pumping events until it turns false leaves every row loaded.
void ReadEverything(const TDataSet& query) {
    while (query.Reading())
        QApplication::processEvents();
}

// Every tenth book of the library, so the list spreads over it.
QList<ListBookRec> LibraryBooks(TConnection& db) {
    TDataSet query(db);
    // The LEFT JOIN keeps books that have no author. Columns 0..3 map in order to the Title,
    // LName, FName and PName of each ListBookRec.
    query.SetSQL(QStringLiteral("SELECT Title, LName, FName, PName FROM Books LEFT JOIN Authors ON AuthorID = "
                                "Authors.ROWID WHERE Books.ROWID % 10 = 0 LIMIT ") +
                 QString::number(ListBooks));
    query.Open();
    QList<ListBookRec> books;
    for (int row = 0; row < query.RecordCount(); ++row)
        books.append({query.Text(row, 0), query.Text(row, 1), query.Text(row, 2), query.Text(row, 3)});
    return books;
}

// Walks the whole file with First/Eof/Next and calls ReadBook for each entry, so the timing
// includes parsing every book; the count returned is printed as the list's size.
int ReadBack(const QString& path) {
    TXMLList list(path);
    list.Open();
    int count = 0;
    for (list.First(); !list.Eof(); list.Next()) {
        list.ReadBook();
        ++count;
    }
    return count;
}

// The shell's script for the same work: the temporary table filled with the list's rows, then the SELECT.
QString ShellScript(const QList<ListBookRec>& books, const QString& select) {
    // Each book becomes one "(title,last,first,middle)" tuple. The tuples are joined by commas
    // into a single INSERT, so the shell fills Lists with one statement before the SELECT.
    QStringList rows;
    for (const ListBookRec& book : books)
        rows << QStringLiteral("(%1,%2,%3,%4)")
                    .arg(SQLText::TextLiteral(book.Title), SQLText::QuoteText(book.LName),
                         SQLText::QuoteText(book.FName), SQLText::QuoteText(book.PName));
    return QStringLiteral("CREATE TEMP TABLE Lists (Title CHAR NOT NULL, LName CHAR, FName CHAR, PName CHAR); "
                          "INSERT INTO Lists VALUES ") +
           rows.join(QLatin1Char(',')) + QStringLiteral("; ") + select;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    // The run works on folder.Database() instead of the given file, and every later shell and
    // stepping measurement uses that same path.
    const TProgramFolder folder(file);
    const QString& work = folder.Database();
    TDM dm;
    dm.DB.SetDatabaseName(work);
    DBOperations::OpenDatabase();

    const QList<ListBookRec> books = LibraryBooks(dm.DB);
    // This single path is written, read back, rewritten by SaveListFile and then loaded by the
    // editor.
    const QString path = QDir(DataFolder::ListsFolder()).filePath(QStringLiteral("list0.xml"));
    // Each run rebuilds the document from the same books and overwrites the file.
    const double writing =
        BenchTools::MedianMs(runs, [&] { TListDocument::FromBooks(QStringLiteral("Большой"), books).Save(path); });
    int read = 0;
    const double reading = BenchTools::MedianMs(runs, [&] { read = ReadBack(path); });

    TListsFm lists;
    lists.show();
    Settle();
    // The first show is read to the end before timing, so shownRows counts every row of the list.
    ReadEverything(*lists.ListQr);
    const int shownRows = lists.ListQr->RecordCount();
    double firstScreen = 0;
    // The inner timing of the activation alone adds up in firstScreen and is divided by runs when
    // printed, which gives a mean rather than a median. The outer median also includes reading the
    // remaining rows.
    const double showing = BenchTools::MedianMs(runs, [&] {
        firstScreen += BenchTools::MedianMs(1, [&] {
            emit lists.ListsCmb->activated(0);
            Settle();
        });
        ReadEverything(*lists.ListQr);
    });
    const QString listsSQL = lists.ListQr->SQL();
    const double saving =
        BenchTools::MedianMs(runs, [&] { ListOperations::SaveListFile(QStringLiteral("Большой"), path); });

    TListAddFm editor;
    editor.SetListFileName(path);
    editor.PrepareEdit();
    editor.show();
    Settle();
    ReadEverything(*editor.BooksQr);
    // Typing "cro" and deleting back to an empty field: six keystrokes per run.
    const QStringList keys{QStringLiteral("c"),  QStringLiteral("cr"), QStringLiteral("cro"),
                           QStringLiteral("cr"), QStringLiteral("c"),  QString()};
    QList<double> keystrokes;
    QList<double> keystrokesAll;
    for (int run = 0; run < runs; ++run)
        for (const QString& text : keys) {
            keystrokes << BenchTools::MedianMs(1, [&] {
                editor.FilterEd->setText(text);
                Settle();
            });
            // Each entry adds the time spent reading the remaining rows to that keystroke's own
            // time. Both lists are sorted separately afterwards, so matching positions need not be
            // the same keystroke.
            keystrokesAll << keystrokes.last() + BenchTools::MedianMs(1, [&] { ReadEverything(*editor.BooksQr); });
        }
    std::sort(keystrokes.begin(), keystrokes.end());
    std::sort(keystrokesAll.begin(), keystrokesAll.end());
    // Leaves the filter at "cr" with every row read, so editorSQL and editorRows describe the
    // statement compared with SQLite below.
    editor.FilterEd->setText(QStringLiteral("cr"));
    ReadEverything(*editor.BooksQr);
    const QString editorSQL = editor.BooksQr->SQL();
    const int editorRows = editor.BooksQr->RecordCount();

    std::printf("book lists with a %d-book list (median of %d runs)\n", read, runs);
    std::printf("  list file: writing %.1f ms, reading every book %.1f ms, SaveListFile from Lists %.1f ms\n", writing,
                reading, saving);
    std::printf("  lists window, choosing the list (file into Lists, SELECT, paint): first screen %.1f ms, every row "
                "(%d) %.1f ms\n",
                firstScreen / runs, shownRows, showing);
    std::printf("    the same rows into Lists and the SELECT in the sqlite3 shell: %.1f ms\n",
                BenchTools::ShellMedianMs(runs, work, ShellScript(books, listsSQL)));
    // The median is the entry at size/2 of the sorted list: three runs give 18 entries, so the
    // median is entry 9 and the worst is the last one.
    std::printf("  list editor filter keystroke (%d lines in the list): first screen median %.1f ms, worst %.1f ms; "
                "every row median %.1f ms, worst %.1f ms\n",
                editor.IDList().Count(), keystrokes.at(keystrokes.size() / 2), keystrokes.last(),
                keystrokesAll.at(keystrokesAll.size() / 2), keystrokesAll.last());
    std::printf("    the filter \"cr\" (%d rows): SQLite stepping %.1f ms, sqlite3 shell %.1f ms\n", editorRows,
                BenchTools::SQLiteSteppingMs(runs, work, editorSQL), BenchTools::ShellMedianMs(runs, work, editorSQL));
    std::printf("  peak resident memory: %.1f MiB\n", BenchTools::PeakResidentMiB());
    return 0;
}
