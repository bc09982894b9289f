#include "FileBytes.h"
#include "TestRegistry.h"

#include "formats/booklist/ListDocument.h"
#include "formats/booklist/ListFileError.h"
#include "formats/booklist/XMLList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class TShape {
    OrdinaryBooks, // "<book title=… lname=… fname=… pname=…/>" on lines of their own, as the program writes them
    MinimalBooks,  // "<book/>" one after another
    Nested,        // elements inside elements, the count being the depth with the root as level 1
    Padded,        // one book, then blanks up to the count of bytes
};

// Written in pieces, so that the test holds no copy of a big file.
class TListWriter {
public:
    explicit TListWriter(const QString& path) : FFile(path) { FOk = FFile.open(QIODevice::WriteOnly); }
    void Put(const QByteArray& bytes) { FOk = FOk && FFile.write(bytes) == bytes.size(); }
    bool Close() {
        FFile.close();
        return FOk && FFile.error() == QFileDevice::NoError;
    }

private:
    QFile FFile;
    bool FOk = false;
};

const QByteArray Header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n    <title>Большой список</title>\n";
const QByteArray OneBook = "    <book title=\"Одна\" lname=\"\" fname=\"\" pname=\"\"/>\n";
const QByteArray Footer = "</list>\n";

bool Generate(const QString& path, TShape shape, qint64 count) {
    TListWriter file(path);
    file.Put(Header);
    QByteArray chunk;
    const auto flush = [&](bool last) {
        if (last || chunk.size() > (1 << 20)) {
            file.Put(chunk);
            chunk.clear();
        }
    };
    switch (shape) {
    case TShape::OrdinaryBooks:
        for (qint64 i = 0; i < count; ++i) {
            chunk += "    <book title=\"Книга номер " + QByteArray::number(i) + "\" lname=\"Фамилия" +
                     QByteArray::number(i % 1000) + "\" fname=\"Имя\" pname=\"Отчество\"/>\n";
            flush(false);
        }
        break;
    case TShape::MinimalBooks:
        for (qint64 i = 0; i < count; ++i) {
            chunk += "<book/>";
            flush(false);
        }
        break;
    case TShape::Nested:
        for (qint64 i = 1; i < count; ++i) {
            chunk += "<a>";
            flush(false);
        }
        for (qint64 i = 1; i < count; ++i) {
            chunk += "</a>";
            flush(false);
        }
        chunk += "\n    <book title=\"После\" lname=\"Глубины\" fname=\"\" pname=\"\"/>\n";
        break;
    case TShape::Padded:
        file.Put(OneBook);
        chunk = QByteArray(count - Header.size() - OneBook.size() - Footer.size(), ' ');
        break;
    }
    chunk += Footer;
    flush(true);
    return file.Close();
}

int CountBooks(TXMLList& list) {
    int books = 0;
    list.Open();
    for (list.First(); !list.Eof(); list.Next()) {
        list.ReadBook();
        ++books;
    }
    list.Close();
    return books;
}

} // namespace

// List files of hostile size, made here rather than kept: read within the limits (4 MB, elements 256 levels deep),
// or refused with a message naming the file. Memory and time are measured by hand (fuzz/README.md), not here.
class TestListFileHostileSizes : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    QString Path() const { return FDir.filePath(QStringLiteral("list0.xml")); }

private slots:
    void init() { QFile::remove(Path()); }
    void cleanup() { QFile::remove(Path()); }

    void reading_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<qint64>("count");
        // The books read, or -1 when the file is refused with the message part below.
        QTest::addColumn<int>("books");
        QTest::addColumn<QString>("refusal");
        const int ordinary = int(TShape::OrdinaryBooks);
        const int minimal = int(TShape::MinimalBooks);
        const int nested = int(TShape::Nested);
        const int padded = int(TShape::Padded);
        const QString tooBig = QStringLiteral("слишком велик: больше 4 МБ");
        const QString tooDeep = QStringLiteral("элементы вложены глубже 256 уровней");
        QTest::newRow("a million books as the program writes them (110 MB) is refused")
            << ordinary << qint64(1000000) << -1 << tooBig;
        QTest::newRow("a million books written as <book/> (7 MB) are refused")
            << minimal << qint64(1000000) << -1 << tooBig;
        QTest::newRow("30 000 books as the program writes them are read")
            << ordinary << qint64(30000) << 30000 << QString();
        QTest::newRow("500 000 books written as <book/> are read") << minimal << qint64(500000) << 500000 << QString();
        QTest::newRow("4 MB, the most that is read") << padded << TListDocument::MaxFileSize << 1 << QString();
        QTest::newRow("one byte more is refused") << padded << TListDocument::MaxFileSize + 1 << -1 << tooBig;
        QTest::newRow("elements nested a million deep (7 MB) are refused") << nested << qint64(1000000) << -1 << tooBig;
        QTest::newRow("nested 500 000 deep (3.5 MB) are refused for their depth")
            << nested << qint64(500000) << -1 << tooDeep;
        QTest::newRow("256 levels, the most that is read") << nested << qint64(256) << 1 << QString();
        QTest::newRow("257 levels are refused") << nested << qint64(257) << -1 << tooDeep;
    }

    void reading() {
        QFETCH(int, shape);
        QFETCH(qint64, count);
        QFETCH(int, books);
        QFETCH(QString, refusal);
        QVERIFY(Generate(Path(), TShape(shape), count));
        if (TShape(shape) == TShape::Padded)
            QCOMPARE(QFile(Path()).size(), count);
        if (books >= 0) {
            TXMLList list(Path());
            QCOMPARE(list.Title(), QStringLiteral("Большой список"));
            QCOMPARE(CountBooks(list), books);
            return;
        }
        try {
            TXMLList list(Path());
            QFAIL("the file was read");
        } catch (const EListFileError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(Path())), qPrintable(e.message()));
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
        }
    }

    // An element nested as deep as is read, renamed: the file grows by the new title, not by indentation that
    // grew with the square of the depth at every rename.
    void deepElementRenamesWithoutGrowing() {
        QVERIFY(Generate(Path(), TShape::Nested, 256));
        const qint64 before = QFile(Path()).size();
        for (int i = 0; i < 3; ++i) {
            TXMLList list(Path());
            list.SetTitle(QStringLiteral("Новое имя"));
        }
        QVERIFY2(QFile(Path()).size() < before + 200, qPrintable(QString::number(QFile(Path()).size())));
        TXMLList renamed(Path());
        QCOMPARE(renamed.Title(), QStringLiteral("Новое имя"));
        QCOMPARE(CountBooks(renamed), 1);
    }

    // A list that would be written past the size that is read is not written: renaming 500 000 <book/>, which
    // come back with all four attributes, is refused and leaves the file as it was.
    void renameNeverWritesAnUnreadableFile() {
        QVERIFY(Generate(Path(), TShape::MinimalBooks, 500000));
        const QByteArray before = FileBytes::Read(Path());
        TXMLList list(Path());
        try {
            list.SetTitle(QStringLiteral("Новое имя"));
            QFAIL("a list over the size that is read was written");
        } catch (const EFileError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(Path())), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("больше 4 МБ")), qPrintable(e.message()));
        }
        QCOMPARE(list.Title(), QStringLiteral("Большой список"));
        QCOMPARE(FileBytes::Read(Path()), before);
        QCOMPARE(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list0.xml")});
    }
};

TOMELOG_REGISTER_TEST(TestListFileHostileSizes)
#include "TestListFileHostileSizes.moc"
