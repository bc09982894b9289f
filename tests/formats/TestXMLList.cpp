/*
 * Tests the XML book-list format end to end. TListDocument builds lists, writes them to a path or
 * device and reads them back. TXMLList opens a list file, reads its title on construction and
 * walks its books with a cursor. ListFolder picks new file names and finds list files in a folder.
 * Each slot writes a document or raw bytes into a temporary folder, reads them back through
 * TXMLList, and compares titles, books, raw bytes or the root's child names. Error slots expect
 * EListFileError, EFileError or EXMLClosed and check the Russian message, the path in native
 * separators and, for bad XML, the line and column.
 */
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "TestRegistry.h"

#include "formats/booklist/ListDocument.h"
#include "formats/booklist/ListFileError.h"
#include "formats/booklist/ListFolder.h"
#include "formats/booklist/XMLClosed.h"
#include "formats/booklist/XMLList.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using TBooks = QList<ListBookRec>;
// Registers the list type so a QTest data column can carry it.
Q_DECLARE_METATYPE(TBooks)

namespace {

// Every book of the file, walked as the lists window walks it.
TBooks ReadAll(TXMLList& list) {
    TBooks books;
    // Open, First, then ReadBook and Next until Eof, then Close, so the list is left closed and a
    // later call starts from a fresh Open.
    list.Open();
    list.First();
    while (!list.Eof()) {
        books.append(list.ReadBook());
        list.Next();
    }
    list.Close();
    return books;
}

QStringList Entries(const QString& folder) {
    // Hidden entries are included so that any leftover file whose name starts with a dot still
    // changes the listing.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The names of the root's child elements, in file order.
QStringList ChildNames(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    QStringList names;
    // The first call steps onto the root. Each later call lands on a child, and skipCurrentElement
    // jumps past that child's subtree, so grandchildren are never named.
    reader.readNextStartElement();
    while (reader.readNextStartElement()) {
        names.append(reader.name().toString());
        reader.skipCurrentElement();
    }
    return names;
}

// 300 letters, past the 255 the reader keeps; each letter is two bytes in UTF-8.
const QString Long300 = QString(300, QChar(u'ж'));

} // namespace

// Slots with a _data partner run once per data row, the others once. Each slot works in its own
// QTemporaryDir, which is removed when the slot returns.
class TestXMLList : public QObject {
    Q_OBJECT
private slots:
    void writeThenRead_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<TBooks>("books");
        // No books: only the title is written.
        QTest::newRow("empty list") << QStringLiteral("Пустой") << TBooks{};
        // A null QString stands for both the list title and the book title; QString compares null
        // and empty as equal.
        QTest::newRow("empty name, empty title") << QString() << TBooks{{QString(), u"Толстой"_s, u"Лев"_s, QString()}};
        QTest::newRow("full author") << QStringLiteral("Классика")
                                     << TBooks{{u"Война и мир"_s, u"Толстой"_s, u"Лев"_s, u"Николаевич"_s},
                                               {u"Идиот"_s, u"Достоевский"_s, u"Фёдор"_s, u"Михайлович"_s}};
        QTest::newRow("surname only") << QStringLiteral("Фамилии")
                                      << TBooks{{u"Мастер и Маргарита"_s, u"Булгаков"_s, u""_s, u""_s}};
        QTest::newRow("no author") << QStringLiteral("Без автора")
                                   << TBooks{{u"Слово о полку Игореве"_s, u""_s, u""_s, u""_s}};
        // Quotes, ampersand, angle brackets and apostrophes in every field, plus a literal "&amp;"
        // and "]]>" that must come back as plain text.
        QTest::newRow("escaping") << QStringLiteral("a \"b\" & <c> 'd'")
                                  << TBooks{{u"\"Кавычки\" & <теги> 'апостроф'"_s, u"O'Brien"_s, u"a&b"_s, u"<x>"_s},
                                            {u"&amp; ]]> \"'"_s, u"\""_s, u"'"_s, u">"_s}};
        // Characters that are unusual in file names appear only as text; the file itself is still
        // list0.xml.
        QTest::newRow("file-name characters")
            << QStringLiteral("C:\\lists\\?*:|/") << TBooks{{u"?"_s, u"\\"_s, u"*"_s, u"|"_s}};
        // Two equal books must stay two entries.
        QTest::newRow("same book twice") << QStringLiteral("Дважды")
                                         << TBooks{{u"Книга"_s, u"Автор"_s, u""_s, u""_s},
                                                   {u"Книга"_s, u"Автор"_s, u""_s, u""_s}};
        // Letters outside the BMP, each two UTF-16 units in a QString.
        QTest::newRow("non-BMP") << QStringLiteral("𝔘𝔫𝔦") << TBooks{{u"😀 книга"_s, u""_s, u""_s, u""_s}};
    }

    // What the writer puts in a file comes back unchanged, book by book in the same order.
    void writeThenRead() {
        QFETCH(QString, title);
        QFETCH(TBooks, books);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list0.xml"));
        // The list object is then built from the path alone. It must know the title at once, yet
        // stay closed until something opens it.
        TListDocument::FromBooks(title, books).Save(path);
        TXMLList list(path);
        QCOMPARE(list.Title(), title);
        // FileName returns the path exactly as given.
        QCOMPARE(list.FileName(), path);
        QVERIFY(!list.IsOpen());
        QCOMPARE(ReadAll(list), books);
        const QByteArray bytes = FileBytes::Read(path);
        // The exact declaration, newlines and four-space indent are fixed, not just
        // well-formedness.
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n    <title>"));
        // The title comes first, then one book element per book, in order.
        QCOMPARE(ChildNames(bytes), QStringList{u"title"_s} + QStringList(books.size(), QStringLiteral("book")));
        // Every book carries all four attributes, empty or not.
        QCOMPARE(bytes.count("<book title=\""), books.size());
        QCOMPARE(bytes.count("\" lname=\""), books.size());
        QCOMPARE(bytes.count("\" fname=\""), books.size());
        QCOMPARE(bytes.count("\" pname=\""), books.size());
    }

    // A list with no books is the declaration, the root and its name, each element on a line of its own.
    void emptyListFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list0.xml"));
        TListDocument::FromBooks(QStringLiteral("Мой <список>"), {}).Save(path);
        // The whole file is compared: angle brackets in the title become entities, and the file
        // ends with a newline.
        QCOMPARE(
            QString::fromUtf8(FileBytes::Read(path)),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n    <title>Мой &lt;список&gt;</title>\n"
                           "</list>\n"));
        TXMLList list(path);
        list.Open();
        // With no books, Eof is true straight after Open.
        QVERIFY(list.Eof());
    }

    // The format itself needs no file: a device in memory carries it both ways, and a device that takes nothing
    // fails the write with the name the caller gave.
    void throughDevice() {
        const TBooks books{{u"A & B"_s, u"Л"_s, u""_s, u""_s}, {u"C"_s, u""_s, u""_s, u""_s}};
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // The name passed to Write is used only in error messages, as the closed-buffer case below
        // shows.
        TListDocument::FromBooks(QStringLiteral("Т"), books).Write(buffer, QStringLiteral("в памяти"));
        buffer.close();
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const TListDocument read = TListDocument::Read(buffer, QStringLiteral("в памяти"));
        QCOMPARE(read.Title(), QStringLiteral("Т"));
        // The count includes the title element as entry 0, so two books read as 3 entries, with
        // the books at 1 and 2.
        QCOMPARE(read.Count(), 3);
        QVERIFY(!read.IsBook(0));
        QCOMPARE(read.Book(1), books[0]);
        QCOMPARE(read.Book(2), books[1]);
        QBuffer closed;
        // Writing to a never-opened QBuffer makes QIODevice warn; ignoreMessage suppresses the
        // warning, and QTest fails the slot if it never comes.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): device not open");
        try {
            TListDocument::FromBooks(QStringLiteral("Т"), books).Write(closed, QStringLiteral("в памяти"));
            QFAIL("no exception");
        } catch (const EFileError& e) {
            // Only the start of the message is fixed; the device's own error text after it is not
            // checked.
            QVERIFY2(e.message().startsWith(QStringLiteral("Не удалось записать файл «в памяти»: ")),
                     qPrintable(e.message()));
        }
    }

    // Each row gives raw XML, the title it must yield and the books in file order; a and b are the
    // books most rows expect.
    void readsAnyChildOrder_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("title");
        QTest::addColumn<TBooks>("books");
        const ListBookRec a{u"A"_s, u"Ла"_s, u"Фа"_s, u"Па"_s};
        const ListBookRec b{u"B"_s, u"Лб"_s, u""_s, u""_s};
        // A title after all the books is still found.
        QTest::newRow("title last") << QByteArray(
                                           "<list><book title='A' lname='Ла' fname='Фа' pname='Па'/>"
                                           "<book title='B' lname='Лб' fname='' pname=''/><title>Т</title></list>")
                                    << "Т" << TBooks{a, b};
        QTest::newRow("title between books")
            << QByteArray("<list><book title='A' lname='Ла' fname='Фа' pname='Па'/><title>Т</title>"
                          "<book title='B' lname='Лб' fname='' pname=''/></list>")
            << "Т" << TBooks{a, b};
        // With no title element the title reads empty, and the order of a book's attributes does
        // not matter.
        QTest::newRow("no title, one line")
            << QByteArray("<?xml version='1.0'?><list><book pname='Па' fname='Фа' lname='Ла' title='A'/></list>") << ""
            << TBooks{a};
        // Missing attributes read as empty strings, so a bare book element equals a default-built
        // record.
        QTest::newRow("missing attributes read empty")
            << QByteArray("<list>\n<title>Т</title>\n<book lname='Лб'/>\n<book/>\n</list>") << "Т"
            << TBooks{{u""_s, u"Лб"_s, u""_s, u""_s}, {}};
        // A book nested inside an unknown element is not a list book, and a book's own children
        // are skipped with it.
        QTest::newRow("unknown elements, comments, instructions skipped")
            << QByteArray("<list><!-- c --><note>x<book title='inner'/></note><book title='A' lname='Ла' fname='Фа' "
                          "pname='Па'/><?pi data?><extra/><book title='B' lname='Лб'><child/></book>"
                          "<title>Т</title></list>")
            << "Т" << TBooks{a, b};
        // Spaces around the title are kept, entities are decoded and CDATA is read as text.
        QTest::newRow("whitespace in title kept, entities and CDATA")
            << QByteArray("<list><title> &quot;a&quot; &amp; <![CDATA[<b>]]> </title>"
                          "<book title='&lt;&amp;&gt;&apos;&quot;'/></list>")
            << " \"a\" & <b> " << TBooks{{u"<&>'\""_s, u""_s, u""_s, u""_s}};
        // The root's name is not checked.
        QTest::newRow("other root name") << QByteArray("<books><title>Т</title><book title='B' lname='Лб'/></books>")
                                         << "Т" << TBooks{b};
        // Title and all four attributes are each cut to their first 255 characters.
        QTest::newRow("values cut to 255")
            << (QStringLiteral("<list><title>%1</title><book title='%1' lname='%1' fname='%1' pname='%1'/></list>")
                    .arg(Long300)
                    .toUtf8())
            << Long300.left(255)
            << TBooks{{Long300.left(255), Long300.left(255), Long300.left(255), Long300.left(255)}};
        // Far past any name the database import takes: still cut, the next book read.
        QTest::newRow("values of 64 KiB and more, two-byte letters, cut to 255")
            << (QStringLiteral(
                    "<list><title>%1</title><book title='%1' lname='%1'/><book title='B' lname='Лб'/></list>")
                    .arg(QString(32769, u'ж'))
                    .toUtf8())
            << QString(255, u'ж') << TBooks{{QString(255, u'ж'), QString(255, u'ж'), u""_s, u""_s}, b};
        // 254 letters followed by two letters of two UTF-16 units each: a cut at 255 units would
        // fall inside the first pair, so the title stops at 254.
        QTest::newRow("cut never splits a character") << (QStringLiteral("<list><title>%1</title></list>")
                                                              .arg(QString(254, u'a') + QStringLiteral("😀😀"))
                                                              .toUtf8())
                                                      << QString(254, u'a') << TBooks{};
    }

    // Lists written by hand or by other programs are read whatever order their children are in.
    void readsAnyChildOrder() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, title);
        QFETCH(TBooks, books);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xml"));
        QVERIFY(FileBytes::Write(path, xml));
        TXMLList list(path);
        // The title is known right after construction, before ReadAll opens the list.
        QCOMPARE(list.Title(), title);
        QCOMPARE(ReadAll(list), books);
    }

    // ReadBook skips non-book children on its own, and the cursor stays on the book until Next.
    void readBookStaysOnBook() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xml"));
        // Non-book elements stand before, between and after the two books.
        QVERIFY(FileBytes::Write(path, "<list><x/><book title='1'/><y/><z/><book title='2'/><w/></list>"));
        TXMLList list(path);
        list.Open();
        QVERIFY(!list.Eof());
        QCOMPARE(list.ReadBook().Title, QStringLiteral("1"));
        QCOMPARE(list.ReadBook().Title, QStringLiteral("1"));
        list.Next();
        QVERIFY(!list.Eof());
        QCOMPARE(list.ReadBook().Title, QStringLiteral("2"));
        list.Next();
        // Eof turns true at Next past the last book, even though a non-book element still follows
        // it.
        QVERIFY(list.Eof());
        // First rewinds to the first book even after Eof.
        list.First();
        QCOMPARE(list.ReadBook().Title, QStringLiteral("1"));
    }

    // Every row has three books, two of them equal. After a rename the books keep their places, an
    // unknown element keeps its place, and exactly one title ends the list, whether the source had
    // none, one anywhere, or two.
    void rename_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("children");
        const QByteArray books = "<book title='1' lname='Л'/><book title='2'/><book title='1' lname='Л'/>";
        QTest::newRow("title first") << "<list><title>Old</title>" + books + "</list>"
                                     << "Новое" << QStringList{u"book"_s, u"book"_s, u"book"_s, u"title"_s};
        QTest::newRow("title between") << QByteArray(
                                              "<list><book title='1' lname='Л'/><title>Old</title><book title='2'/>"
                                              "<book title='1' lname='Л'/></list>")
                                       << "Новое" << QStringList{u"book"_s, u"book"_s, u"book"_s, u"title"_s};
        QTest::newRow("no title") << "<list>" + books + "</list>"
                                  << "Новое" << QStringList{u"book"_s, u"book"_s, u"book"_s, u"title"_s};
        QTest::newRow("two titles") << "<list><title>A</title>" + books + "<title>B</title></list>"
                                    << "Новое" << QStringList{u"book"_s, u"book"_s, u"book"_s, u"title"_s};
        QTest::newRow("unknown elements kept")
            << "<list><title>Old</title><note a='1'>текст<i/></note>" + books + "</list>"
            << "Новое" << QStringList{u"note"_s, u"book"_s, u"book"_s, u"book"_s, u"title"_s};
        QTest::newRow("name with markup and file-name characters")
            << "<list><title>Old</title>" + books + "</list>"
            << "<a & \"b\"> 'c' \\ ? *" << QStringList{u"book"_s, u"book"_s, u"book"_s, u"title"_s};
        QTest::newRow("empty name") << "<list><title>Old</title>" + books + "</list>"
                                    << "" << QStringList{u"book"_s, u"book"_s, u"book"_s, u"title"_s};
    }

    // A renamed list keeps every book once and in order; only its title element moves, to the end.
    void rename() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, name);
        QFETCH(QStringList, children);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list3.xml"));
        QVERIFY(FileBytes::Write(path, xml));
        TXMLList list(path);
        const TBooks before = ReadAll(list);
        QCOMPARE(before.size(), 3);
        // ReadAll left the list closed; SetTitle is called on it closed and leaves it open.
        list.SetTitle(name);
        QVERIFY(list.IsOpen());
        QCOMPARE(list.Title(), name);
        // First rewinds before walking the renamed list in memory.
        list.First();
        TBooks walked;
        for (; !list.Eof(); list.Next())
            walked.append(list.ReadBook());
        QCOMPARE(walked, before);
        // A fresh object reads the rewritten file, so the change reached the file and not only
        // memory.
        TXMLList again(path);
        QCOMPARE(again.Title(), name);
        QCOMPARE(ReadAll(again), before);
        QCOMPARE(ChildNames(FileBytes::Read(path)), children);
        QVERIFY(FileBytes::Read(path).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        // Only the list file remains, so nothing written along the way is left beside it.
        QCOMPARE(Entries(dir.path()), QStringList{u"list3.xml"_s});
    }

    // Unknown elements survive a rename with their attributes and content.
    void renameKeepsUnknownElement() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xml"));
        QVERIFY(FileBytes::Write(path, "<list version='2'><title>Old</title><note a='1'>текст<i/></note></list>"));
        TXMLList(path).SetTitle(QStringLiteral("New"));
        const QByteArray bytes = FileBytes::Read(path);
        // The root's attribute and the unknown element's attribute, text and child all survive;
        // the written file uses double quotes.
        QVERIFY2(bytes.contains("<list version=\"2\">"), bytes.constData());
        QVERIFY2(bytes.contains(QStringLiteral("<note a=\"1\">текст<i/>").toUtf8()), bytes.constData());
    }

    void closedObjectRefuses_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("openedFirst");
        // Each cursor call is tried on a list that was never opened and on one that was opened and
        // then closed.
        for (const char* operation : {"First", "ReadBook", "Next", "Eof"}) {
            QTest::addRow("%s, never opened", operation) << QString::fromLatin1(operation) << false;
            QTest::addRow("%s, after Close", operation) << QString::fromLatin1(operation) << true;
        }
    }

    void closedObjectRefuses() {
        QFETCH(QString, operation);
        QFETCH(bool, openedFirst);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xml"));
        TListDocument::FromBooks(QStringLiteral("Т"), {{u"A"_s, u""_s, u""_s, u""_s}}).Save(path);
        TXMLList list(path);
        if (openedFirst) {
            list.Open();
            list.Close();
            // A second Close on a closed list must not throw; it runs outside the try, so an
            // exception here would fail the slot.
            list.Close();
        }
        // The map lets a single data column choose the call; each lambda captures the list by
        // reference.
        const std::map<QString, std::function<void()>> calls{{u"First"_s, [&] { list.First(); }},
                                                             {u"ReadBook"_s, [&] { list.ReadBook(); }},
                                                             {u"Next"_s, [&] { list.Next(); }},
                                                             {u"Eof"_s, [&] { list.Eof(); }}};
        try {
            calls.at(operation)();
            QFAIL("no exception");
        } catch (const EXMLClosed& e) {
            // Both the message and the reported class name are fixed.
            QCOMPARE(e.message(), QStringLiteral("XML file is closed"));
            QCOMPARE(e.className(), QStringLiteral("EXMLClosed"));
        }
    }

    // An open object keeps the document it read, even when the file changes under it.
    void openTwiceKeepsDocument() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xml"));
        TListDocument::FromBooks(QStringLiteral("Т"), {{u"A"_s, u""_s, u""_s, u""_s}}).Save(path);
        TXMLList list(path);
        list.Open();
        TListDocument::FromBooks(QStringLiteral("Т"), {{u"B"_s, u""_s, u""_s, u""_s}}).Save(path);
        // A second Open on an open list keeps the document the first one read, so the rewritten
        // file is not seen.
        list.Open();
        list.First();
        QCOMPARE(list.ReadBook().Title, QStringLiteral("A"));
        list.Close();
        // Only Close and then Open rereads the file. ReadBook follows without First, so Open
        // itself puts the cursor on the first book.
        list.Open();
        QCOMPARE(list.ReadBook().Title, QStringLiteral("B"));
    }

    void malformedFile_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("unclosed element")
            << QByteArray("<list>\n<title>Т</title>\n<book title='A'>\n</list>") << 4 << 7;
        QTest::newRow("bad entity") << QByteArray("<list>\n  <book title='&nope;'/>\n</list>") << 2 << 21;
        QTest::newRow("bare ampersand") << QByteArray("<list><title>a & b</title></list>") << 1 << 17;
        QTest::newRow("second root") << QByteArray("<list/>\n<list/>") << 2 << 7;
        QTest::newRow("empty file") << QByteArray() << 1 << 0;
        QTest::newRow("not XML") << QByteArray("list0") << 1 << 1;
    }

    // A broken file is reported with its name and the place of the fault, in Russian.
    void malformedFile() {
        QFETCH(QByteArray, xml);
        QFETCH(int, line);
        QFETCH(int, column);
        QTemporaryDir dir;
        // A Cyrillic file name must reach the message intact.
        const QString path = dir.filePath(QStringLiteral("Список.xml"));
        QVERIFY(FileBytes::Write(path, xml));
        try {
            // Construction itself parses the file, so a broken file fails before any Open.
            TXMLList list(path);
            QFAIL("no exception");
        } catch (const EListFileError& e) {
            const QString expected =
                QStringLiteral("Файл списка «%1» не является правильным XML: строка %2, столбец %3: ")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(line)
                    .arg(column);
            QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
            // The parser's own description must follow the place of the fault; only its presence
            // is checked.
            QVERIFY2(e.message().size() > expected.size(), qPrintable(e.message()));
        }
    }

    void fileBrokenAfterCreate_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("Open") << "Open";
        QTest::newRow("SetTitle") << "SetTitle";
    }

    // A file spoilt after the list was scanned fails Open and SetTitle; SetTitle leaves the spoilt file as it is.
    void fileBrokenAfterCreate() {
        QFETCH(QString, operation);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xml"));
        TListDocument::FromBooks(QStringLiteral("Т"), {{u"A"_s, u""_s, u""_s, u""_s}}).Save(path);
        TXMLList list(path);
        // The file is cut off inside an element after the object was built from a good file.
        const QByteArray broken = "<list><title>Т</title><book";
        QVERIFY(FileBytes::Write(path, broken));
        try {
            // Both calls read the file again, so both meet the broken bytes.
            operation == QLatin1String("Open") ? list.Open() : list.SetTitle(QStringLiteral("Новое"));
            QFAIL("no exception");
        } catch (const EListFileError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("строка 1, столбец")), qPrintable(e.message()));
        }
        // The failed call leaves the list closed, the broken bytes untouched and no other file in
        // the folder.
        QVERIFY(!list.IsOpen());
        QCOMPARE(FileBytes::Read(path), broken);
        QCOMPARE(Entries(dir.path()), QStringList{u"list.xml"_s});
    }

    void forbiddenCharactersAreReplaced_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("written");
        // U+FFFF and a lone surrogate become U+FFFD, and NUL becomes a space, as the expected
        // strings show.
        QTest::newRow("U+FFFF") << QStringLiteral("До") + QChar(0xFFFF) + QStringLiteral("после")
                                << QStringLiteral("До\uFFFDпосле");
        QTest::newRow("NUL") << QStringLiteral("До") + QChar(0) + QStringLiteral("после") << QStringLiteral("До после");
        QTest::newRow("lone surrogate") << QStringLiteral("До") + QChar(0xDC00) + QStringLiteral("после")
                                        << QStringLiteral("До\uFFFDпосле");
    }

    // A book's names come from the database, where any character may stand: the list is still written and reads
    // back, the offending character replaced, instead of a file that no reader takes.
    void forbiddenCharactersAreReplaced() {
        QFETCH(QString, title);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list0.xml"));
        // The bad character stands in the title and in all four attributes of the one book.
        TListDocument::FromBooks(title, {{title, title, title, title}}).Save(path);
        TXMLList list(path);
        QCOMPARE(list.Title(), written);
        QCOMPARE(ReadAll(list), TBooks({{written, written, written, written}}));
    }

    // A pipe in a list's place would hold the program for good.
    void namedPipeIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list0.xml"));
        // mkfifo creates a named pipe at the list's path and must return 0.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        try {
            TXMLList list(path);
            QFAIL("no exception");
        } catch (const EListFileError& e) {
            // The whole message is compared, including the part that names the kind of file found.
            QCOMPARE(e.message(), QStringLiteral("Не удалось открыть файл списка «%1»: это именованный канал (FIFO), а "
                                                 "не обычный файл")
                                      .arg(QDir::toNativeSeparators(path)));
        }
    }

    // A missing file names itself too.
    void missingFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list9.xml"));
        try {
            TXMLList list(path);
            QFAIL("no exception");
        } catch (const EListFileError& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Не удалось открыть файл списка «%1»: ").arg(QDir::toNativeSeparators(path))),
                     qPrintable(e.message()));
        }
    }

    void failedRenameKeepsOldFile_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("folder gone") << "folder gone";
        QTest::newRow("read-only folder") << "read-only folder";
    }

    // A rename whose write fails keeps the old list whole, leaves nothing beside it and keeps the old name.
    void failedRenameKeepsOldFile() {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Lists"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("list0.xml"));
        TBooks books;
        // 2000 books make a file large enough that a limit of half its size stops the rewrite
        // partway.
        for (int i = 0; i < 2000; ++i)
            books.append({QStringLiteral("Книга %1").arg(i), u"Автор"_s, u"Имя"_s, u""_s});
        TListDocument::FromBooks(QStringLiteral("Старое"), books).Save(path);
        const QByteArray old = FileBytes::Read(path);
        TXMLList list(path);
        list.Open();
        try {
            if (fault == QLatin1String("disk full")) {
                // The limit object lives only inside this branch, so the reads and checks below
                // run after it is gone.
                const TFileSizeLimit limit(rlim_t(old.size() / 2));
                list.SetTitle(QStringLiteral("Новое"));
            } else if (fault == QLatin1String("read-only folder")) {
                // The superuser ignores folder permissions, so this fault cannot be produced.
                if (::geteuid() == 0)
                    QSKIP("the superuser writes into read-only folders");
                // Owner read and search only: the existing file stays readable, but nothing new
                // can be created in the folder.
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
                list.SetTitle(QStringLiteral("Новое"));
            } else {
                // Removing the folder takes the list file with it, so no old bytes are left to
                // compare.
                QVERIFY(QDir(folder).removeRecursively());
                list.SetTitle(QStringLiteral("Новое"));
            }
            QFAIL("no exception");
        } catch (const EFileError& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Не удалось записать файл «%1»: ").arg(QDir::toNativeSeparators(path))),
                     qPrintable(e.message()));
        }
        // The object still has the old title and all 2000 books. In the folder-gone case the file
        // no longer exists, so they can only come from the document held in memory.
        QCOMPARE(list.Title(), QStringLiteral("Старое"));
        QCOMPARE(ReadAll(list), books);
        if (fault != QLatin1String("folder gone")) {
            QCOMPARE(FileBytes::Read(path), old);
            QCOMPARE(Entries(folder), QStringList{u"list0.xml"_s});
        } else {
            QVERIFY(!QFileInfo::exists(folder));
        }
    }

    void newFileName_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected");
        // A new name is "list", the lowest free number and ".xml". Any entry, file or folder,
        // takes its name; names with leading zeros, other extensions or other case do not.
        QTest::newRow("empty folder") << QStringList{} << QStringList{} << "list0.xml";
        QTest::newRow("0 and 2 present") << QStringList{u"list0.xml"_s, u"list2.xml"_s} << QStringList{} << "list1.xml";
        QTest::newRow("0 to 2 present") << QStringList{u"list0.xml"_s, u"list1.xml"_s, u"list2.xml"_s} << QStringList{}
                                        << "list3.xml";
        QTest::newRow("a folder takes the name") << QStringList{} << QStringList{u"list0.xml"_s} << "list1.xml";
        QTest::newRow("leading zeros are other names")
            << QStringList{u"list00.xml"_s, u"list01.xml"_s} << QStringList{} << "list0.xml";
        QTest::newRow("other files ignored")
            << QStringList{u"list0.txt"_s, u"List0.XML.bak"_s, u"list1.xml"_s} << QStringList{} << "list0.xml";
    }

    void newFileName() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString& file : files)
            QVERIFY(FileBytes::Write(dir.filePath(file), "<list/>"));
        for (const QString& folder : folders)
            QVERIFY(QDir(dir.path()).mkdir(folder));
        QCOMPARE(ListFolder::NewFileName(dir.path()), QDir(dir.path()).filePath(expected));
        // NewFileName only returns a name; the unchanged entry count shows it creates nothing.
        QCOMPARE(Entries(dir.path()).size(), files.size() + folders.size());
    }

    // The scan yields the list files in a stable order that puts list2 before list10, and nothing else.
    void listFilesInOrder() {
        QTemporaryDir dir;
        // Two non-list .xml files, list files out of order, a .txt file and, below, a folder named
        // like a list.
        for (const char* name : {"list10.xml", "list2.xml", "list0.xml", "b.xml", "a.xml", "list1.txt"})
            QVERIFY(FileBytes::Write(dir.filePath(QString::fromLatin1(name)), "<list/>"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("list3.xml")));
        QStringList expected;
        for (const char* name : {"a.xml", "b.xml", "list0.xml", "list2.xml", "list10.xml"})
            expected.append(dir.filePath(QString::fromLatin1(name)));
        // Every .xml file counts, not only numbered ones, and full paths are returned: a.xml and
        // b.xml first, then list files by number. The .txt file and the folder are left out.
        QCOMPARE(ListFolder::ListFiles(dir.path()), expected);
    }
};

TOMELOG_REGISTER_TEST(TestXMLList)
#include "TestXMLList.moc"
