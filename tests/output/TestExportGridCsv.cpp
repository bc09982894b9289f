/*
 * Exports the journal grid to a file through a scripted save dialog and compares the written bytes
 * with the exact expected CSV. It does this once for the semicolon table with a byte order mark
 * and once for the comma-separated Goodreads layout. Each test function gets a fresh window
 * fixture whose database init fills with the journal rows, with dates set to the full display
 * style. Cleanup finishes and drops the fixture before the next row runs.
 */
#include "TestRegistry.h"
#include "WindowFixture.h"

#include "ExportWindow.h"
#include "ScriptedDialogs.h"
#include "TempDatabase.h"
#include "output/ExportGrid.h"
#include "shell/DataFolder.h"
#include "storage/TomeDate.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Bytes, not text: decoding would drop the byte order mark the table must start with.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields empty bytes, so a missing export fails the comparison
    // instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The two CSV entries of the save dialog, written from the journal grid as a window calls ExportGrid.
class TestExportGridCsv : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;

    QString PathFor(const QString& name) const { return QDir(DataFolder::WorkingFolder()).filePath(name); }

private slots:
    void init() {
        FFixture = std::make_unique<TWindowFixture>();
        // The table expectations, such as 01.01.2024, assume this display style.
        TTomeDate::SetDisplayStyle(TTomeDate::StyleFull);
        TExportWindow::FillJournal(FFixture->Db().DB());
    }

    void cleanup() {
        FFixture->Finish();
        FFixture.reset();
    }

    void files_data() {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("text");
        QTest::newRow("table") << int(ExportFormats::Csv)
                               << QStringLiteral("\uFEFFКнига;Автор;Начато;Закончено;Комментарий;Рейтинг\r\n"
                                                 "Война и мир;Толстой Лев;01.01.2024;15.02.2024;длинная;5\r\n"
                                                 "Палата № 6;Чехов Антон;10.03.2024;;;4\r\n"
                                                 "\"<Шинель> & \"\"Нос\"\"\";Гоголь;;;короткая;нет\r\n");
        // A reading begun and not ended is being read; a rating that is no number goes as none.
        QTest::newRow("Goodreads")
            << int(ExportFormats::Goodreads)
            << QStringLiteral("Title,Author,Author l-f,ISBN,My Rating,Date Read,Date Added,Shelves,Bookshelves,"
                              "Exclusive Shelf,My Review\r\n"
                              "Война и мир,Толстой Лев,Толстой Лев,,5,2024/02/15,2024/01/01,read,read,read,длинная\r\n"
                              "Палата № 6,Чехов Антон,Чехов Антон,,4,,2024/03/10,currently-reading,currently-reading,"
                              "currently-reading,\r\n"
                              "\"<Шинель> & \"\"Нос\"\"\",Гоголь,Гоголь,,0,,,read,read,read,короткая\r\n");
    }

    void files() {
        QFETCH(int, filterIndex);
        QFETCH(QString, text);
        TExportWindow window(FFixture->Db().DB(), QStringLiteral("MainFm"));
        // The answer is queued before the export, because the export asks for the save path
        // itself. The name carries no extension, yet the file checked below ends in .csv.
        FFixture->Dialogs().AnswerSave(PathFor(QStringLiteral("Журнал")), filterIndex);
        ExportGrid(*window.Grid, QString());
        // Compared as UTF-8, so the leading U+FEFF of the table row must appear as its three
        // encoded bytes.
        QCOMPARE(ReadBytes(PathFor(QStringLiteral("Журнал.csv"))), text.toUtf8());
        // The export must show exactly one message text.
        QCOMPARE(FFixture->Dialogs().ShownTexts(QStringLiteral("message")).size(), 1);
    }
};

TOMELOG_REGISTER_TEST(TestExportGridCsv)
#include "TestExportGridCsv.moc"
