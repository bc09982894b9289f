#include "TestRegistry.h"
#include "WindowFixture.h"

#include "ScriptedDialogs.h"
#include "TempDatabase.h"
#include "TypeText.h"
#include "booklists/ListAddFm.h"
#include "editors/ReadEditFm.h"
#include "formats/booklist/ListDocument.h"
#include "formats/booklist/ListOperations.h"
#include "formats/booklist/XMLList.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "output/FilterEdit.h"
#include "shell/DataFolder.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;

using TBooks = QList<ListBookRec>;
Q_DECLARE_METATYPE(TBooks)

namespace {

const QString Master = QStringLiteral("Мастер и Маргарита (Булгаков Михаил)");
const QString War = QStringLiteral("Война и мир (Толстой Лев Николаевич)");
const QString Word = QStringLiteral("Слово о полку (без автора) ");
const QString Quote = QStringLiteral("Книга \"в кавычках\" (Толстой Лев Николаевич)");

// The master is read twice, the war planned on two wish lists, the word read once, the quoted book neither.
void FillLibrary() {
    const int bulgakov = DBOperations::AddAuthor({QStringLiteral("Булгаков"), QStringLiteral("Михаил"), QString()});
    const int tolstoy =
        DBOperations::AddAuthor({QStringLiteral("Толстой"), QStringLiteral("Лев"), QStringLiteral("Николаевич")});
    const int master = DBOperations::AddBook({QStringLiteral("Мастер и Маргарита"), QString(), QString(), bulgakov});
    const int war = DBOperations::AddBook({QStringLiteral("Война и мир"), QString(), QString(), tolstoy});
    const int word = DBOperations::AddBook({QStringLiteral("Слово о полку"), QString(), QString(), -1});
    DBOperations::AddBook({QStringLiteral("Книга \"в кавычках\""), QString(), QString(), tolstoy});
    DBOperations::AddJournalEntry(master, QStringLiteral("NULL"), QStringLiteral("NULL"));
    DBOperations::AddJournalEntry(master, QStringLiteral("NULL"), QStringLiteral("NULL"));
    DBOperations::AddJournalEntry(word, QStringLiteral("NULL"), QStringLiteral("NULL"));
    DBOperations::AddPlan(war, QStringLiteral("Купить"));
    DBOperations::AddPlan(war, QStringLiteral("Взять"));
    TDM::Instance().DB.Commit();
}

TBooks ReadList(const QString& path) {
    TXMLList list(path);
    TBooks books;
    list.Open();
    for (list.First(); !list.Eof(); list.Next())
        books.append(list.ReadBook());
    return books;
}

QString NewListPath() {
    return QDir(DataFolder::ListsFolder()).filePath(QStringLiteral("list0.xml"));
}

} // namespace

class TestListAddFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TListAddFm> FFm;

    void Open(bool edit = false) {
        FFm = std::make_unique<TListAddFm>();
        if (edit) {
            FFm->SetListFileName(NewListPath());
            FFm->PrepareEdit();
        } else {
            FFm->PrepareNew();
        }
        QVERIFY(TWindowFixture::Show(*FFm));
    }

    QStringList GridTitles() const {
        QStringList titles;
        TDataSetModel* model = FFm->BooksTb->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            titles << model->DisplayText(row, 0);
        return titles;
    }

    QStringList Lines() const {
        QStringList lines;
        for (int line = 0; line < FFm->ListLb->count(); ++line)
            lines << FFm->ListLb->item(line)->text();
        return lines;
    }

    void PickRow(const QString& fullTitle) {
        const int row = int(GridTitles().indexOf(fullTitle));
        QVERIFY2(row >= 0, qPrintable(fullTitle));
        FFm->BooksTb->setCurrentIndex(FFm->BooksTb->model()->index(row, 0));
    }

    QStringList ListsTable() const {
        TDataSet rows(TDM::Instance().DB);
        rows.SetSQL(QStringLiteral("SELECT Title FROM Lists ORDER BY ROWID"));
        rows.Open();
        QStringList titles;
        for (rows.First(); !rows.Eof(); rows.Next())
            titles << rows.FieldByName(QStringLiteral("Title")).AsString();
        return titles;
    }

    void Select(const QList<int>& lines) {
        FFm->ListLb->clearSelection();
        for (int line : lines)
            FFm->ListLb->item(line)->setSelected(true);
    }

    QList<int> SelectedLines() const {
        QList<int> lines;
        for (int line = 0; line < FFm->ListLb->count(); ++line)
            if (FFm->ListLb->item(line)->isSelected())
                lines << line;
        return lines;
    }

private slots:
    void init() {
        FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::WorkTables);
        QVERIFY(QDir().mkpath(DataFolder::ListsFolder()));
        FillLibrary();
    }

    void cleanup() {
        FFm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    void sources_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all books, a row per plan and entry")
            << 0 << QString() << QStringList{Master, Master, War, War, Word, Quote};
        QTest::newRow("read") << 1 << QString() << QStringList{Master, Master, Word};
        QTest::newRow("planned") << 2 << QString() << QStringList{War, War};
        QTest::newRow("title part") << 0 << QStringLiteral("Мастер") << QStringList{Master, Master};
        QTest::newRow("case is ignored") << 0 << QStringLiteral("мастер") << QStringList{Master, Master};
        QTest::newRow("percent is a wildcard") << 0 << QStringLiteral("М%Мар") << QStringList{Master, Master};
        QTest::newRow("double quote") << 0 << QStringLiteral("\"в к") << QStringList{Quote};
        QTest::newRow("read, narrowed") << 1 << QStringLiteral("Слово") << QStringList{Word};
    }

    // The grid offers the books of the source whose title holds the filter text.
    void sources() {
        QFETCH(int, source);
        QFETCH(QString, filter);
        QFETCH(QStringList, titles);
        Open();
        QCOMPARE(FFm->FilterEd->text(), QStringLiteral("<Фильтр>"));
        FFm->SourceCmb->setCurrentIndex(source);
        emit FFm->SourceCmb->activated(source);
        FFm->FilterEd->setFocus();
        TypeText(FFm->FilterEd, filter);
        QStringList shown = GridTitles();
        shown.sort();
        titles.sort();
        QCOMPARE(shown, titles);
    }

    // Both rows of a book read twice add one line, and the book leaves the grid; choosing it again adds nothing.
    void bookTwiceGivesOneLine() {
        Open();
        PickRow(Master);
        FFm->BooksTb->ClearRowSelection();
        const QStringList titles = GridTitles();
        for (int row = 0; row < titles.size(); ++row)
            if (titles[row] == Master)
                FFm->BooksTb->SelectRow(row);
        QCOMPARE(FFm->BooksTb->SelectedCount(), 2);
        FFm->AddBtn->click();
        QCOMPARE(Lines(), QStringList{Master});
        QVERIFY(!GridTitles().contains(Master));
        FFm->SourceCmb->setCurrentIndex(1);
        emit FFm->SourceCmb->activated(1);
        QCOMPARE(GridTitles(), QStringList{Word});
        QCOMPARE(FFm->IDList().Count(), 1);
    }

    void addingWays_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Enter in the filter") << 0;
        QTest::newRow("Enter in the grid") << 1;
        QTest::newRow("double click") << 2;
        QTest::newRow("button") << 3;
    }

    // Down in the filter moves the grid; every way of adding takes the current row when nothing is selected.
    void addingWays() {
        QFETCH(int, way);
        Open();
        FFm->FilterEd->setFocus();
        TypeText(FFm->FilterEd, QStringLiteral(" и "));
        QCOMPARE(GridTitles(), (QStringList{Master, Master, War, War}));
        QTest::keyClick(FFm->FilterEd, Qt::Key_Down);
        QTest::keyClick(FFm->FilterEd, Qt::Key_Down);
        QCOMPARE(FFm->BooksQr->RecNo(), 3);
        QTest::keyClick(FFm->FilterEd, Qt::Key_Up);
        QTest::keyClick(FFm->FilterEd, Qt::Key_Down);
        FFm->BooksTb->ClearRowSelection();
        switch (way) {
        case 0:
            QTest::keyClick(FFm->FilterEd, Qt::Key_Return);
            break;
        case 1:
            QTest::keyClick(FFm->BooksTb, Qt::Key_Return);
            break;
        case 2:
            emit FFm->BooksTb->RowDoubleClicked();
            break;
        default:
            FFm->AddBtn->click();
        }
        QCOMPARE(Lines(), QStringList{War});
        QCOMPARE(GridTitles(), (QStringList{Master, Master}));
        QVERIFY(FFm->isVisible());
    }

    void moving_data() {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::newRow("block of two up") << true << QList<int>{1, 2} << QStringList{u"Б"_s, u"В"_s, u"А"_s, u"Г"_s}
                                         << QList<int>{0, 1};
        QTest::newRow("first line stays")
            << true << QList<int>{0, 2} << QStringList{u"А"_s, u"В"_s, u"Б"_s, u"Г"_s} << QList<int>{0, 1};
        QTest::newRow("block down") << false << QList<int>{0, 1} << QStringList{u"В"_s, u"А"_s, u"Б"_s, u"Г"_s}
                                    << QList<int>{1, 2};
        QTest::newRow("last line stays") << false << QList<int>{1, 3} << QStringList{u"А"_s, u"В"_s, u"Б"_s, u"Г"_s}
                                         << QList<int>{2, 3};
        QTest::newRow("all selected, nothing moves")
            << true << QList<int>{0, 1, 2, 3} << QStringList{u"А"_s, u"Б"_s, u"В"_s, u"Г"_s} << QList<int>{0, 1, 2, 3};
    }

    // Ctrl+Up and Ctrl+Down move the selected lines past one neighbour; the saved file takes the order shown.
    void moving() {
        QFETCH(bool, up);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, selectedAfter);
        TListDocument::FromBooks(QStringLiteral("Порядок"), {{u"А"_s, u""_s, u""_s, u""_s},
                                                             {u"Б"_s, u""_s, u""_s, u""_s},
                                                             {u"В"_s, u""_s, u""_s, u""_s},
                                                             {u"Г"_s, u""_s, u""_s, u""_s}})
            .Save(NewListPath());
        TXMLList list(NewListPath());
        ListOperations::FillListsFromFile(list);
        Open(true);
        Select(selected);
        QTest::keyClick(FFm->ListLb, up ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        QStringList expectedLines;
        for (const QString& title : order)
            expectedLines << title + QStringLiteral(" (без автора) ");
        QCOMPARE(Lines(), expectedLines);
        QCOMPARE(SelectedLines(), selectedAfter);
        FFm->ApplyBtn->click();
        QStringList saved;
        for (const ListBookRec& book : ReadList(NewListPath()))
            saved << book.Title;
        QCOMPARE(saved, order);
        QCOMPARE(ListsTable(), order);
    }

    // A list holding a book twice keeps both lines; deleting one line leaves the book once in file and table.
    void duplicateInEditedList() {
        TListDocument::FromBooks(QStringLiteral("Дубли"), {{u"Слово о полку"_s, u""_s, u""_s, u""_s},
                                                           {u"Война и мир"_s, u"Толстой"_s, u"Лев"_s, u"Николаевич"_s},
                                                           {u"Слово о полку"_s, u""_s, u""_s, u""_s}})
            .Save(NewListPath());
        TXMLList list(NewListPath());
        ListOperations::FillListsFromFile(list);
        FFm = std::make_unique<TListAddFm>();
        FFm->ListNameEd->setText(QStringLiteral("Дубли"));
        FFm->SetListFileName(NewListPath());
        FFm->PrepareEdit();
        QVERIFY(TWindowFixture::Show(*FFm));
        QCOMPARE(FFm->EditMode(), int(TListAddFm::ModeEdit));
        QCOMPARE(FFm->ApplyBtn->text(), QStringLiteral("Применить"));
        QCOMPARE(Lines(), (QStringList{Word, War, Word}));
        QCOMPARE(GridTitles(), (QStringList{Master, Master, Quote}));
        Select({2});
        FFm->ListLb->setCurrentRow(2, QItemSelectionModel::NoUpdate);
        QTest::keyClick(FFm->ListLb, Qt::Key_Delete);
        QCOMPARE(Lines(), (QStringList{Word, War}));
        FFm->ApplyBtn->click();
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(ReadList(NewListPath()), (TBooks{{u"Слово о полку"_s, u""_s, u""_s, u""_s},
                                                  {u"Война и мир"_s, u"Толстой"_s, u"Лев"_s, u"Николаевич"_s}}));
        QCOMPARE(TXMLList(NewListPath()).Title(), QStringLiteral("Дубли"));
    }

    void creating_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("named") << QStringLiteral("Летнее <чтение> & \"прочее\"");
        QTest::newRow("empty name") << QString();
    }

    // A new list goes into the first free file name, with its name and books, and into Lists.
    void creating() {
        QFETCH(QString, name);
        Open();
        QCOMPARE(FFm->ApplyBtn->text(), QStringLiteral("Создать"));
        QCOMPARE(FFm->ListFileName(), NewListPath());
        QVERIFY(FFm->ListNameEd->hasFocus());
        QCOMPARE(FFm->ListNameEd->selectedText(), QStringLiteral("Новый список"));
        QTest::keyClick(FFm->ListNameEd, Qt::Key_Delete);
        TypeText(FFm->ListNameEd, name);
        PickRow(Word);
        FFm->AddBtn->click();
        PickRow(Quote);
        FFm->AddBtn->click();
        FFm->ApplyBtn->click();
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(FFm->ListName(), name);
        QCOMPARE(TXMLList(NewListPath()).Title(), name);
        QCOMPARE(ReadList(NewListPath()),
                 (TBooks{{u"Слово о полку"_s, u""_s, u""_s, u""_s},
                         {u"Книга \"в кавычках\""_s, u"Толстой"_s, u"Лев"_s, u"Николаевич"_s}}));
        QCOMPARE(ListsTable(), (QStringList{u"Слово о полку"_s, u"Книга \"в кавычках\""_s}));
    }

    // Cancel writes neither the file nor Lists.
    void cancelWritesNothing() {
        Open();
        PickRow(Word);
        FFm->AddBtn->click();
        QTest::keyClick(FFm.get(), Qt::Key_Escape);
        QCOMPARE(FFm->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(NewListPath()));
        QCOMPARE(ListsTable(), QStringList{});
    }

    // A file that cannot be written is reported and keeps the editor open with the list as typed.
    void unwritableFolderKeepsEditorOpen() {
        Open();
        QVERIFY(QDir(DataFolder::ListsFolder()).removeRecursively());
        PickRow(Word);
        FFm->AddBtn->click();
        FFm->ApplyBtn->click();
        QVERIFY(FFm->isVisible());
        QVERIFY(FFm->result() != int(QDialog::Accepted));
        QCOMPARE(Lines(), QStringList{Word});
        const auto& shown = FFixture->Dialogs().ShownDialogs();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.last().Text.contains(QStringLiteral("list0.xml")), qPrintable(shown.last().Text));
        QVERIFY(!QFile::exists(NewListPath()));
    }

    // The middle button empties the name, the whole list, or puts the source back to every book.
    void middleButton() {
        Open();
        PickRow(Word);
        FFm->AddBtn->click();
        PickRow(Quote);
        FFm->AddBtn->click();
        FFm->SourceCmb->setCurrentIndex(2);
        emit FFm->SourceCmb->activated(2);
        QCOMPARE(GridTitles(), (QStringList{War, War}));
        QTest::mouseClick(FFm->SourceCmb, Qt::MiddleButton);
        QCOMPARE(FFm->SourceCmb->currentIndex(), 0);
        QCOMPARE(GridTitles().size(), 4);
        QTest::mouseClick(FFm->ListLb->viewport(), Qt::MiddleButton);
        QCOMPARE(FFm->ListLb->count(), 0);
        QCOMPARE(FFm->IDList().Count(), 0);
        QCOMPARE(GridTitles().size(), 6);
        QTest::mouseClick(FFm->ListNameEd, Qt::MiddleButton);
        QCOMPARE(FFm->ListNameEd->text(), QString());
        QVERIFY(FFm->ListNameEd->hasFocus());
    }

    // A new book entered through the book editor joins the library and the list (Ctrl+N).
    void newBookThroughEditor() {
        Open();
        QTimer::singleShot(0, this, [] {
            auto* editor = qobject_cast<TReadEditFm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Добавление записи"));
            editor->BookEd->setText(QStringLiteral("Новая книга"));
            editor->LNameEd->setText(QStringLiteral("Новиков"));
            editor->ApplyBtn->click();
        });
        QTest::keyClick(FFm.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(Lines(), QStringList{u"Новая книга (Новиков)"_s});
        QCOMPARE(FFixture->Db()
                     .Committed(QStringLiteral("SELECT count(*) FROM Books JOIN Authors ON AuthorID = Authors.ROWID "
                                               "WHERE Title = 'Новая книга' AND LName = 'Новиков'"))
                     .toInt(),
                 1);
        QVERIFY(!GridTitles().contains(QStringLiteral("Новая книга (Новиков)")));
    }

    // A line wider than the box shows whole as the box's hint; a short one switches the hint off.
    void longLineHint() {
        Open();
        const QString longTitle = QStringLiteral("Очень длинное название книги, которое не помещается в список");
        DBOperations::AddBook({longTitle, QString(), QString(), -1});
        TDM::Instance().DB.Commit();
        FFm->FilterEd->setFocus();
        TypeText(FFm->FilterEd, QStringLiteral("Очень"));
        FFm->AddBtn->click();
        FFm->FilterEd->clear();
        PickRow(Word);
        FFm->AddBtn->click();
        QWidget* viewport = FFm->ListLb->viewport();
        QTest::mouseMove(viewport, FFm->ListLb->visualItemRect(FFm->ListLb->item(0)).center());
        QCOMPARE(FFm->ListLb->toolTip(), longTitle + QStringLiteral(" (без автора) "));
        QTest::mouseMove(viewport, FFm->ListLb->visualItemRect(FFm->ListLb->item(1)).center());
        QCOMPARE(FFm->ListLb->toolTip(), QString());
    }
};

TOMELOG_REGISTER_TEST(TestListAddFm)
#include "TestListAddFm.moc"
