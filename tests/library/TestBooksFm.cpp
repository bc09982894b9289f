/*
 * Drives the library window through clicks, keys and menu items; the window is a grid of books
 * with their authors and details, under a filter panel for author, title and rating. After each
 * step it checks the rows, the SQL built, the dialogs and the committed database. Start fills the
 * fixture library, creates an authors window that is not shown, and a TAuthorsNavigator that
 * routes "find author" to it, then shows a fresh TBooksFm. Modal book editors are answered by
 * zero-delay timers queued before the action that opens them, and questions by answers queued on
 * the fixture's recorder. Several tests check column layouts stored under BooksFm in the config
 * ini file.
 */
#include "BackupFiles.h"
#include "ColumnTexts.h"
#include "LibraryFixture.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "editors/ReadEditFm.h"
#include "library/AuthorsFm.h"
#include "library/BooksFm.h"
#include "library/LibraryColumns.h"
#include "library/LibraryFilter.h"
#include "library/LibraryQueries.h"
#include "output/AuthorBox.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "output/FilterEdit.h"
#include "output/Navigator.h"
#include "shell/DataFolder.h"
#include "shell/IniFile.h"
#include "shell/Settings.h"
#include "storage/BookDetails.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The hub's part here: the authors window answers the library's "Найти автора...".
class TAuthorsNavigator : public TNavigator {
public:
    // Registers itself as the navigator while it exists and clears that on destruction; only
    // ShowAuthor does anything, handing the name on to the authors window.
    explicit TAuthorsNavigator(TAuthorsFm& authors) : FAuthors(authors) { Install(this); }
    ~TAuthorsNavigator() override { Install(nullptr); }
    void ShowWindow(Window) override {}
    void ShowAuthor(const QString& name) override { FAuthors.ShowAuthor(name); }
    void ShowAuthorBooks(const QString&) override {}
    void ShowBook(const QString&) override {}

private:
    // A reference, not an owner: the authors window must outlive this navigator.
    TAuthorsFm& FAuthors;
};

// The library window driven as a user meets it; the database is checked after every change.
class TestBooksFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    // Built in Start but not shown there; the find-author test brings it up through the navigator.
    std::unique_ptr<TAuthorsFm> FAuthors;
    std::unique_ptr<TBooksFm> FFm;
    std::unique_ptr<TAuthorsNavigator> FNavigator;
    LibraryFixture::Ids FIds{};

    void Start(const QString& beforeOpening = QString()) {
        // The authors window is built before the navigator that holds a reference to it.
        FIds = LibraryFixture::Fill(beforeOpening);
        FAuthors = std::make_unique<TAuthorsFm>();
        FFm = std::make_unique<TBooksFm>();
        FNavigator = std::make_unique<TAuthorsNavigator>(*FAuthors);
        QVERIFY(TWindowFixture::Show(*FFm));
    }

    // Display texts of the Title column in the order the grid shows them, after the window's own
    // filtering.
    QStringList Titles() const { return ColumnTexts(*FFm->LibraryQr, QStringLiteral("Title")); }

    QString Current(const char* field) const {
        return FFm->LibraryQr->FieldByName(QString::fromLatin1(field)).AsString();
    }

    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TDBGrid* grid = FFm->LibraryGd;
        // Clicks the centre of the row's first cell in viewport coordinates; with Ctrl held, the
        // row is added to the selection.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->visualRect(grid->Model()->index(row, 0)).center());
    }

    // The text the builder would make from these conditions.
    static QString SQLWith(const QStringList& conditions) {
        // The expected text comes from the same builder fed with the same conditions in the same
        // order, so spacing and joining match exactly.
        TSQLGen expected(LibraryBaseSQL());
        for (const QString& condition : conditions)
            expected.AddCondition(condition);
        return expected.GetSQL();
    }

    // Answers the next modal book editor: fills the title and saves, or cancels.
    static void AnswerEditor(const QString& title, bool save) {
        // The zero-delay timer fires only once the event loop turns inside the modal editor, so it
        // must be queued before the key or click that opens it. A failed QVERIFY here returns from
        // this lambda only.
        QTimer::singleShot(0, [title, save] {
            auto* editor = qobject_cast<TReadEditFm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            if (!save) {
                editor->CancelBtn->click();
                return;
            }
            editor->BookEd->setText(title);
            editor->ApplyBtn->click();
        });
    }

    // Details of three books of one series, written as the editors write them.
    void AddSeries() {
        const auto details = [](const QString& isbn, double number, int pages) {
            BookDetailsRec d;
            d.Isbn = isbn;
            d.Series = QStringLiteral("Хроники");
            d.SeriesNo = number;
            d.Pages = pages;
            return d;
        };
        TConnection& db = FFixture->Db().DB();
        // War gets number 10 and 1300 pages, Anna number 2 and 900 pages, Irish number 2.5 and 95
        // pages; Мушкетёры and Сирота get no details at all.
        BookDetails::Save(db, FIds.War, details(QStringLiteral("9785171183660"), 10, 1300));
        BookDetails::Save(db, FIds.Anna, details(QStringLiteral("9780306406157"), 2, 900));
        BookDetails::Save(db, FIds.Irish, details(QStringLiteral("9785441080163"), 2.5, 95));
        // Committed so that the window's next read includes the details.
        db.Commit();
    }

    // Index of the column with that title, whatever its position or visibility.
    int ColumnByTitle(const QString& title) const { return FFm->LibraryGd->FindColumnByTitle(title); }

    void ClickTitle(int column) {
        QHeaderView* header = FFm->LibraryGd->horizontalHeader();
        // Clicks 5 pixels inside the section's left edge and 8 below the header's top, which lands
        // on the title itself.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 8));
    }

private slots:
    void init() { FFixture = std::make_unique<TWindowFixture>(); }

    void cleanup() {
        FFm.reset();
        // The navigator is destroyed before the authors window it refers to, and the library
        // window before both.
        FNavigator.reset();
        FAuthors.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    void showsEveryBookWithItsAuthor() {
        Start();
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Библиотека"));
        QCOMPARE(FFm->minimumSize(), QSize(500, 135));
        // With no filter set, the query is exactly the SQL the builder makes from no conditions.
        QCOMPARE(FFm->LibraryQr->SQL(), SQLWith({}));
        QCOMPARE(Titles(),
                 QStringList({u"Война и мир"_s, u"Анна Каренина"_s, u"It's \"Irish\""_s, u"Мушкетёры"_s, u"Сирота"_s}));
        TDataSetModel* model = FFm->LibraryGd->Model();
        // Column 1 holds the author's full name; Сирота, row 4, has no author and shows an empty
        // text.
        QCOMPARE(model->DisplayText(0, 1), QStringLiteral("Толстой Лев Николаевич"));
        QCOMPARE(model->DisplayText(4, 1), QString());
        QCOMPARE(model->DisplayText(0, 2), QStringLiteral("5"));
        QCOMPARE(model->DisplayText(1, 3), QStringLiteral("о любви"));
        QStringList titles;
        for (int i = 0; i < FFm->LibraryGd->ColumnCount(); ++i)
            titles << FFm->LibraryGd->Column(i).Title;
        QCOMPARE(titles, QStringList({u"Заголовок"_s, u"Автор"_s, u"Рейтинг"_s, u"Комментарий"_s, u"ISBN"_s, u"Серия"_s,
                                      u"Номер"_s, u"Страниц"_s, u"Год"_s, u"Издательство"_s, u"Формат"_s, u"Полка"_s}));
        // The details are there for whoever wants them: hidden until the column menu shows them.
        for (int i = 0; i < FFm->LibraryGd->ColumnCount(); ++i)
            QCOMPARE(FFm->LibraryGd->IsColumnVisible(i), i < 4);
        QStringList items;
        for (QAction* item : FFm->LibraryPopup->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(items, QStringList({u"Столбцы"_s, u"Удалить"_s, u"Найти"_s, u"Выделить все"_s, u"-"_s, u"Экспорт..."_s,
                                     u"Печать..."_s}));
        QVERIFY(FFm->ExportItm->isEnabled() && FFm->PrintItm->isEnabled());
        // The author box lists "(все)" and then every author as the database gives them.
        QCOMPARE(FFm->FilterPl->AuthorCmb->count(), 5);
        QCOMPARE(FFm->FilterPl->AuthorCmb->itemText(0), QStringLiteral("(все)"));
        QCOMPARE(FFm->FilterPl->AuthorCmb->currentText(), QStringLiteral("(все)"));
        QStringList ratings;
        for (int i = 0; i < FFm->FilterPl->RatingCmb->count(); ++i)
            ratings << FFm->FilterPl->RatingCmb->itemText(i);
        // Index 1 is an empty entry for books without a rating, so indexes 2 to 6 stand for
        // ratings 1 to 5.
        QCOMPARE(ratings, QStringList({u"(все)"_s, u""_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    }

    void filterBuildsItsConditions_data() {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rating");
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QStringList>("titles");
        // Each row sets the author text, the title text and the rating index, then lists the
        // conditions expected and the titles they leave.
        QTest::newRow("nothing") << QString() << QString() << 0 << QStringList()
                                 << QStringList{u"Война и мир"_s, u"Анна Каренина"_s, u"It's \"Irish\""_s,
                                                u"Мушкетёры"_s, u"Сирота"_s};
        QTest::newRow("author part") << QStringLiteral("Лев") << QString() << 0 << QStringList{u"Name LIKE '%Лев%'"_s}
                                     << QStringList{u"Война и мир"_s, u"Анна Каренина"_s};
        // Д"Артаньян has a "т" and a later "н" as well.
        QTest::newRow("author wildcard") << QStringLiteral("Т%Н") << QString() << 0
                                         << QStringList{u"Name LIKE '%Т%Н%'"_s}
                                         << QStringList{u"Война и мир"_s, u"Анна Каренина"_s, u"Мушкетёры"_s};
        // A quote inside a value is doubled in the literal, so O'B becomes 'O''B'; a double quote
        // needs no change.
        QTest::newRow("author apostrophe") << QStringLiteral("O'B") << QString() << 0
                                           << QStringList{u"Name LIKE '%O''B%'"_s} << QStringList{u"It's \"Irish\""_s};
        QTest::newRow("author double quote") << QStringLiteral("Д\"А") << QString() << 0
                                             << QStringList{u"Name LIKE '%Д\"А%'"_s} << QStringList{u"Мушкетёры"_s};
        QTest::newRow("title quotes") << QString() << QStringLiteral("s \"Ir") << 0
                                      << QStringList{u"Title LIKE '%s \"Ir%'"_s} << QStringList{u"It's \"Irish\""_s};
        // An author text of "(все)" means every author and adds no condition; only the title's
        // condition is left.
        QTest::newRow("title apostrophe") << QStringLiteral("(все)") << QStringLiteral("It'") << 0
                                          << QStringList{u"Title LIKE '%It''%'"_s} << QStringList{u"It's \"Irish\""_s};
        QTest::newRow("author in lower case")
            << QStringLiteral("толстой") << QString() << 0 << QStringList{u"Name LIKE '%толстой%'"_s}
            << QStringList{u"Война и мир"_s, u"Анна Каренина"_s};
        // Both case and ё are ignored when matching: "МУШКЕТЕР" finds "Мушкетёры".
        QTest::newRow("title with е for ё") << QString() << QStringLiteral("МУШКЕТЕР") << 0
                                            << QStringList{u"Title LIKE '%МУШКЕТЕР%'"_s} << QStringList{u"Мушкетёры"_s};
        // Rating index 1 is the empty entry and gives Rating IS NULL; index 4 is "3" and index 6
        // is "5".
        QTest::newRow("no rating") << QString() << QString() << 1 << QStringList{u"Rating IS NULL"_s}
                                   << QStringList{u"Анна Каренина"_s, u"Сирота"_s};
        QTest::newRow("rating 3") << QString() << QString() << 4 << QStringList{u"Rating = 3"_s}
                                  << QStringList{u"It's \"Irish\""_s, u"Мушкетёры"_s};
        QTest::newRow("all three") << QStringLiteral("Толст") << QStringLiteral("мир") << 6
                                   << QStringList{u"Name LIKE '%Толст%'"_s, u"Title LIKE '%мир%'"_s, u"Rating = 5"_s}
                                   << QStringList{u"Война и мир"_s};
    }

    void filterBuildsItsConditions() {
        QFETCH(QString, author);
        QFETCH(QString, title);
        QFETCH(int, rating);
        QFETCH(QStringList, conditions);
        Start();
        FFm->FilterPl->AuthorCmb->setEditText(author);
        FFm->FilterPl->BookEd->setText(title);
        FFm->FilterPl->RatingCmb->setCurrentIndex(rating);
        // The builder's text must carry exactly the expected conditions, in that order.
        QCOMPARE(FFm->Builder().GetSQL(), SQLWith(conditions));
        // The rows are read once without the conditions and filtered where they are kept, as the SQL filters them.
        QCOMPARE(FFm->LibraryQr->SQL(), SQLWith({}));
        QTEST(Titles(), "titles");
        // Runs the conditional SQL on the database itself. The window's in-memory filtering must
        // give the same titles in the same order, so case and ё handling must agree between the
        // two.
        TDataSet bySQL(TDM::Instance().DB);
        bySQL.SetSQL(SQLWith(conditions));
        bySQL.Open();
        QCOMPARE(Titles(), ColumnTexts(bySQL, QStringLiteral("Title")));
    }

    void middleButtonResetsEachFilter() {
        Start();
        FFm->FilterPl->AuthorCmb->setEditText(QStringLiteral("Толст"));
        FFm->FilterPl->BookEd->setText(QStringLiteral("мир"));
        // Index 6 is rating 5; with "Толст" and "мир" added, only Война и мир matches.
        FFm->FilterPl->RatingCmb->setCurrentIndex(6);
        QCOMPARE(Titles().size(), 1);
        QTest::mouseClick(FFm->FilterPl->RatingCmb, Qt::MiddleButton);
        QCOMPARE(FFm->FilterPl->RatingCmb->currentIndex(), 0);
        // The middle click lands on the combo's line edit and resets it to "(все)", which leaves
        // only the title condition.
        QTest::mouseClick(FFm->FilterPl->AuthorCmb->lineEdit(), Qt::MiddleButton);
        QCOMPARE(FFm->FilterPl->AuthorCmb->currentText(), QStringLiteral("(все)"));
        QCOMPARE(FFm->Builder().GetSQL(), SQLWith({u"Title LIKE '%мир%'"_s}));
        // Clearing the last filter also focuses the title field and brings back all five books.
        QTest::mouseClick(FFm->FilterPl->BookEd, Qt::MiddleButton);
        QVERIFY(FFm->FilterPl->BookEd->text().isEmpty());
        QVERIFY(FFm->FilterPl->BookEd->hasFocus());
        QCOMPARE(Titles().size(), 5);
        FFm->FilterPl->BookEd->setText(QStringLiteral("мир"));
        // ClrBtn clears every filter at once.
        FFm->FilterPl->ClrBtn->click();
        QCOMPARE(FFm->Builder().GetSQL(), SQLWith({}));
    }

    void titleClicksSortAndKeepTheFilter() {
        Start();
        // Index 1 keeps only the unrated books, Анна Каренина and Сирота, so every re-sort must
        // also keep this filter.
        FFm->FilterPl->RatingCmb->setCurrentIndex(1);
        QHeaderView* titles = FFm->LibraryGd->horizontalHeader();
        const QPoint onTitle(titles->sectionViewportPosition(0) + 5, 8);
        const QStringList expected[] = {
            {u"Анна Каренина"_s, u"Сирота"_s}, {u"Сирота"_s, u"Анна Каренина"_s}, {u"Анна Каренина"_s, u"Сирота"_s}};
        // The three clicks cycle through ascending, descending and unsorted. TitleImage -1 and an
        // empty direction mean no sort, which brings back the order in which the fixture inserted
        // the books.
        const int images[] = {0, 1, -1};
        const QString orders[] = {u"ASC"_s, u"DESC"_s, u""_s};
        for (int click = 0; click < 3; ++click) {
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onTitle);
            QCOMPARE(Titles(), expected[click]);
            QCOMPARE(FFm->LibraryGd->Column(0).TitleImage, images[click]);
            QCOMPARE(FFm->Builder().GetSortDir(), orders[click]);
        }
    }

    void deletingOneBookAsksByTitleAndCascades() {
        Start();
        ClickRow(0);
        // The first answer, 1 (Нет), must leave all five books; the question names the single book
        // by its title.
        FFixture->Dialogs().AnswerQuestion(1);
        QTest::keyClick(FFm->LibraryGd, Qt::Key_Delete);
        QCOMPARE(FFixture->Dialogs().ShownDialogs().last().Text,
                 QStringLiteral("Удалить выбранную книгу (Война и мир) из библиотеки?"));
        QCOMPARE(FFixture->Dialogs().ShownDialogs().last().Caption, QStringLiteral("Удаление"));
        QCOMPARE(FFixture->Dialogs().ShownDialogs().last().Buttons, QStringList({u"Да"_s, u"Нет"_s}));
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 5);

        // Answer 0 (Да) deletes War, and with it its journal entry and its plan, while all four
        // authors remain.
        FFixture->Dialogs().AnswerQuestion(0);
        FFm->DelBtn->click();
        QCOMPARE(Titles().size(), 4);
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 4);
        QCOMPARE(FFixture->Db()
                     .Committed(QStringLiteral("SELECT count(*) FROM ReadList WHERE BookID = %1").arg(FIds.War))
                     .toInt(),
                 0);
        QCOMPARE(FFixture->Db()
                     .Committed(QStringLiteral("SELECT count(*) FROM WishList WHERE BookID = %1").arg(FIds.War))
                     .toInt(),
                 0);
        QCOMPARE(FFixture->Db().CommittedCount(u"Authors"_s), 4);
    }

    void deletingSelectedBooksAsksWithTheirCount() {
        Start();
        // Rows 1, 3 and 4 are Анна Каренина, Мушкетёры and Сирота; with several rows chosen, the
        // question gives their count instead of a title.
        ClickRow(1);
        ClickRow(3, Qt::ControlModifier);
        ClickRow(4, Qt::ControlModifier);
        FFixture->Dialogs().AnswerQuestion(0);
        FFm->DelItm->trigger();
        QCOMPARE(FFixture->Dialogs().ShownDialogs().last().Text,
                 QStringLiteral("Удалить выбранные книги (3) из библиотеки?"));
        QCOMPARE(Titles(), QStringList({u"Война и мир"_s, u"It's \"Irish\""_s}));
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 2);
        // Deleting books never removes an author, even one left with no books.
        QCOMPARE(FFixture->Db().CommittedCount(u"Authors"_s), 4);
    }

    // Several books at once are copied first; one book is not a bulk change.
    void deletingBooksCopiesTheLibraryWhenSeveral_data() {
        QTest::addColumn<bool>("several");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("one") << false << QStringList();
        QTest::newRow("several") << true << QStringList{u"перед удалением записей"_s};
    }
    void deletingBooksCopiesTheLibraryWhenSeveral() {
        QFETCH(bool, several);
        Start();
        // One row is Анна Каренина alone; with Ctrl held, Мушкетёры is added as a second.
        ClickRow(1);
        if (several)
            ClickRow(3, Qt::ControlModifier);
        FFixture->Dialogs().AnswerQuestion(0);
        FFm->DelItm->trigger();
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), several ? 3 : 4);
        QTEST(BackupFiles::Reasons(FFixture->Db().DB()), "reasons");
        if (several) {
            const QString copy = BackupFiles::Made(FFixture->Db().DB()).first().Path;
            // The copy shows the library before the delete: five books and both journal entries.
            QCOMPARE(BackupFiles::Count(copy, QStringLiteral("Books")), 5);
            QCOMPARE(BackupFiles::Count(copy, QStringLiteral("ReadList")), 2);
        }
    }

    void refusedDeleteKeepsEveryChosenBook() {
        // The trigger refuses only the delete of Сирота, which is the last row in the selection.
        Start(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Books WHEN old.Title = 'Сирота' BEGIN "
                             "SELECT RAISE(ABORT, 'kept'); END;"));
        // Ctrl+A on the window selects all five rows.
        QTest::keyClick(FFm.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(FFm->LibraryGd->SelectedCount(), 5);
        FFixture->Dialogs().AnswerQuestion(0);
        FFm->DelBtn->click();
        QVERIFY(FFixture->Dialogs().ShownDialogs().last().Text.contains(QStringLiteral("kept")));
        // A later commit must not carry the books deleted before the refused one.
        FFixture->Db().DB().Commit();
        // All five books and both journal entries remain, so the deletes done before the refusal
        // were undone as well.
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 5);
        QCOMPARE(FFixture->Db().CommittedCount(u"ReadList"_s), 2);
    }

    void addedBookBecomesTheCurrentRowCancelStaysPut() {
        Start();
        ClickRow(2);
        // The editor is cancelled: nothing is added, and the current record stays 3, the clicked
        // row 2.
        AnswerEditor(QString(), false);
        QTest::keyClick(FFm.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(FFm->LibraryQr->RecNo(), 3);
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 5);

        // Saving adds the book and makes it the current row: six titles, six committed books.
        AnswerEditor(QStringLiteral("Новая книга"), true);
        FFm->AddBtn->click();
        QCOMPARE(Titles().size(), 6);
        QCOMPARE(Current("Title"), QStringLiteral("Новая книга"));
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 6);
    }

    void doubleClickEditsTheBook() {
        Start();
        ClickRow(3);
        // Queued before the double click, the timer checks that the modal editor opened on the
        // clicked book and its author without the add button, then renames the book.
        QTimer::singleShot(0, [] {
            auto* editor = qobject_cast<TReadEditFm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->BookEd->text(), QStringLiteral("Мушкетёры"));
            QCOMPARE(editor->LNameEd->text(), QStringLiteral("Д\"Артаньян"));
            QVERIFY(!editor->AddBtn->isVisible());
            editor->BookEd->setText(QStringLiteral("Три мушкетёра"));
            editor->ApplyBtn->click();
        });
        TDBGrid* grid = FFm->LibraryGd;
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->Model()->index(3, 0)).center());
        QCOMPARE(Current("Title"), QStringLiteral("Три мушкетёра"));
        QCOMPARE(FFixture->Db()
                     .Committed(QStringLiteral("SELECT Title FROM Books WHERE ROWID = %1").arg(FIds.Musketeers))
                     .toString(),
                 QStringLiteral("Три мушкетёра"));
        // Still five books: editing changes the row in place instead of adding one.
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 5);
    }

    void exportFromTheRowMenuOrCtrlS_data() {
        QTest::addColumn<bool>("keys");
        QTest::newRow("row menu item") << false;
        QTest::newRow("Ctrl+S") << true;
    }

    // The row menu's "Экспорт..." and Ctrl+S reach the save dialog and write the library through its template.
    void exportFromTheRowMenuOrCtrlS() {
        QFETCH(bool, keys);
        Start();
        // The export reads its template from a Reports folder under the working directory, so the
        // test copies it there.
        QDir().mkpath(QStringLiteral("Reports"));
        QVERIFY(QFile::copy(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/Library_page.lrf"),
                            QStringLiteral("Reports/Library_page.lrf")));
        const QString path = QDir::current().filePath(QStringLiteral("Библиотека.html"));
        // The recorder answers the save dialog with this path.
        FFixture->Dialogs().AnswerSave(path, 4);
        if (keys)
            QTest::keyClick(FFm->LibraryGd, Qt::Key_S, Qt::ControlModifier);
        else
            FFm->ExportItm->trigger();
        const auto& shown = FFixture->Dialogs().ShownDialogs();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].Kind, QStringLiteral("save"));
        // The save dialog's filter list is compared whole, including both CSV entries.
        QCOMPARE(shown[0].Text,
                 QStringLiteral(
                     "Таблица .xls|*.xls|Таблица .xlsx|*.xlsx|Таблица .ods|*.ods|"
                     "Web-страница|*.html|Текстовый файл|*.txt|Таблица CSV (UTF-8)|*.csv|CSV для Goodreads|*.csv"));
        QCOMPARE(shown[1].Text, QStringLiteral("Список успешно экспортирован в файл ") + path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        // Each shown title must appear HTML-escaped. QString::toHtmlEscaped leaves apostrophes
        // alone, so It's is searched for with &#39;.
        for (const QString& title : Titles())
            QVERIFY2(page.contains(title.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"))),
                     qPrintable(title));
    }

    void findCommandsOfTheRowMenu() {
        Start();
        // Row 1 is Анна Каренина, by Tolstoy; finding the author shows the authors window filtered
        // by his full name, which leaves one record.
        ClickRow(1);
        FFm->FindAuthorItm->trigger();
        QVERIFY(FAuthors->isVisible());
        QCOMPARE(FAuthors->FilterEd->text(), QStringLiteral("Толстой Лев Николаевич"));
        QCOMPARE(FAuthors->AuthorsQr->RecordCount(), 1);

        FFm->FilterPl->BookEd->setText(QStringLiteral("Анна"));
        // Finding the author's books drops the title filter and puts the author in the combo,
        // which lists his two books.
        FFm->FindAuthorBooksItm->trigger();
        QVERIFY(FFm->FilterPl->BookEd->text().isEmpty());
        QCOMPARE(FFm->FilterPl->AuthorCmb->currentText(), QStringLiteral("Толстой Лев Николаевич"));
        QCOMPARE(Titles(), QStringList({u"Война и мир"_s, u"Анна Каренина"_s}));

        // A book without author has no author to find.
        FFm->FilterPl->AuthorCmb->setEditText(QString());
        // The last record is Сирота, which has no author, so the hidden authors window must stay
        // hidden.
        FFm->LibraryQr->Last();
        FAuthors->hide();
        FFm->FindAuthorItm->trigger();
        QVERIFY(!FAuthors->isVisible());
    }

    void activationShowsChangesMadeElsewhere() {
        Start();
        // A book and an author are added past the window and committed with CommitRetaining.
        DBOperations::AddBook({QStringLiteral("Со стороны"), QString(), QString(), -1});
        DBOperations::AddAuthor({QStringLiteral("Новиков"), QString(), QString()});
        FFixture->Db().DB().CommitRetaining();
        // Deactivating and activating again makes the window read once more: the new title appears
        // and the author combo grows to six entries.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(FFm.get());
        QVERIFY(QTest::qWaitForWindowActive(FFm.get()));
        QVERIFY(Titles().contains(QStringLiteral("Со стороны")));
        QCOMPARE(FFm->FilterPl->AuthorCmb->count(), 6);
    }

    void arrangedColumnsSurviveLeavingTheWindow() {
        // Position and visibility are remembered, so hiding column 3 and moving column 2 to the
        // front must survive the window losing and regaining activation.
        Settings().Remember = TSettings::RememberPos | TSettings::RememberVisibility;
        Start();
        FFm->LibraryGd->SetColumnVisible(3, false);
        FFm->LibraryGd->MoveColumnTo(2, 0);
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(FFm.get());
        QVERIFY(QTest::qWaitForWindowActive(FFm.get()));
        QVERIFY(!FFm->LibraryGd->IsColumnVisible(3));
        QCOMPARE(FFm->LibraryGd->ColumnPosition(2), 0);
    }

    // Nothing stored yet: the columns start at their design widths, also when widths are remembered, and those
    // are what leaving the window stores.
    void firstUseStartsAtDesignWidths() {
        Settings().Remember = TSettings::RememberPos | TSettings::RememberWidth | TSettings::RememberVisibility;
        Start();
        // LibraryColumns gives the design list; with nothing stored in the ini, each column width
        // equals its design value.
        const QList<TGridColumn> design = LibraryColumns();
        for (int i = 0; i < design.size(); ++i)
            QCOMPARE(FFm->LibraryGd->ColumnWidthOf(i), design[i].Width);
        FFm->close();
        const TIniFile ini(DataFolder::ConfigPath());
        // Closing writes each width under the column title plus "_width"; the first column's entry
        // is read back here, with -1 if it is missing.
        QCOMPARE(ini.ReadInteger(QStringLiteral("BooksFm"), design[0].Title + QStringLiteral("_width"), -1),
                 design[0].Width);
    }

    // The grid takes the keys when the window opens: Down moves, Ctrl+A selects.
    void gridHasTheFocusOnOpening() {
        Start();
        QCOMPARE(QApplication::focusWidget(), FFm->LibraryGd);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Down from the first record moves to record 2, which shows that the grid took the key.
        QCOMPARE(FFm->LibraryQr->RecNo(), 2);
    }

    void closingRemembersTheColumns() {
        Start();
        // Column 3 is Комментарий. Escape closes the window, and closing writes that column's
        // visibility as 0 and the title column's position as 0 to the BooksFm section.
        FFm->LibraryGd->SetColumnVisible(3, false);
        QTest::keyClick(FFm.get(), Qt::Key_Escape);
        QVERIFY(!FFm->isVisible());
        TIniFile ini(DataFolder::ConfigPath());
        QCOMPARE(ini.ReadString(QStringLiteral("BooksFm"), QStringLiteral("Комментарий_visible"), QString()),
                 QStringLiteral("0"));
        QCOMPARE(ini.ReadString(QStringLiteral("BooksFm"), QStringLiteral("Заголовок_index"), QString()),
                 QStringLiteral("0"));
    }

    void detailColumnsShownByTheMenuAndRemembered() {
        Settings().Remember = TSettings::RememberVisibility;
        Start();
        // The first popup item, Столбцы, carries the column submenu; its ISBN item starts
        // unchecked because detail columns start hidden.
        QMenu* columns = FFm->LibraryPopup->actions().at(0)->menu();
        QAction* isbn = nullptr;
        for (QAction* item : columns->actions())
            if (item->text() == QStringLiteral("ISBN"))
                isbn = item;
        QVERIFY(isbn);
        QVERIFY(!isbn->isChecked());
        isbn->trigger();
        QVERIFY(FFm->LibraryGd->IsColumnVisible(ColumnByTitle(QStringLiteral("ISBN"))));
        // Closing stores ISBN as shown and Полка as still hidden; a new window built afterwards
        // reads this back, with Серия hidden.
        FFm->close();
        TIniFile ini(DataFolder::ConfigPath());
        QCOMPARE(ini.ReadString(QStringLiteral("BooksFm"), QStringLiteral("ISBN_visible"), QString()),
                 QStringLiteral("1"));
        QCOMPARE(ini.ReadString(QStringLiteral("BooksFm"), QStringLiteral("Полка_visible"), QString()),
                 QStringLiteral("0"));
        FFm = std::make_unique<TBooksFm>();
        QVERIFY(TWindowFixture::Show(*FFm));
        QVERIFY(FFm->LibraryGd->IsColumnVisible(ColumnByTitle(QStringLiteral("ISBN"))));
        QVERIFY(!FFm->LibraryGd->IsColumnVisible(ColumnByTitle(QStringLiteral("Серия"))));
    }

    // A layout remembered before the details existed does not show them.
    void earlierLayoutKeepsDetailsHidden() {
        Settings().Remember = TSettings::RememberVisibility;
        {
            TIniFile ini(DataFolder::ConfigPath());
            // Only the comment column's visibility is stored, with no entries for the details; the
            // details must still start hidden.
            ini.WriteBool(QStringLiteral("BooksFm"), QStringLiteral("Комментарий_visible"), false);
            ini.Save();
        }
        Start();
        QVERIFY(!FFm->LibraryGd->IsColumnVisible(3));
        QVERIFY(!FFm->LibraryGd->IsColumnVisible(ColumnByTitle(QStringLiteral("ISBN"))));
    }

    void numbersSortByValue_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("ascending");
        // Books without details come first, the rest by value. Series numbers 2, 2.5 and 10 give
        // Анна Каренина, It's "Irish", Война и мир, where sorting by text would put 10 first.
        QTest::newRow("series by its number")
            << QStringLiteral("Серия")
            << QStringList{QStringLiteral("Мушкетёры"), QStringLiteral("Сирота"), QStringLiteral("Анна Каренина"),
                           QStringLiteral("It's \"Irish\""), QStringLiteral("Война и мир")};
        // Pages 95, 900 and 1300 give It's "Irish", Анна Каренина, Война и мир; sorting by text
        // would order them 1300, 900, 95.
        QTest::newRow("pages") << QStringLiteral("Страниц")
                               << QStringList{QStringLiteral("Мушкетёры"), QStringLiteral("Сирота"),
                                              QStringLiteral("It's \"Irish\""), QStringLiteral("Анна Каренина"),
                                              QStringLiteral("Война и мир")};
    }

    void numbersSortByValue() {
        QFETCH(QString, title);
        QFETCH(QStringList, ascending);
        Start();
        AddSeries();
        const int column = ColumnByTitle(title);
        // Detail columns start hidden, so the column is shown before its title is clicked.
        FFm->LibraryGd->SetColumnVisible(column, true);
        ClickTitle(column);
        QStringList got = Titles();
        // Books without details have no key; their order among themselves is SQLite's.
        QCOMPARE(QSet<QString>(got.cbegin(), got.cbegin() + 2),
                 QSet<QString>(ascending.cbegin(), ascending.cbegin() + 2));
        QCOMPARE(got.mid(2), ascending.mid(2));
        // Irish's series number 2.5 is displayed with a decimal comma.
        QCOMPARE(FFm->LibraryGd->Model()->DisplayText(got.indexOf(QStringLiteral("It's \"Irish\"")),
                                                      ColumnByTitle(QStringLiteral("Номер"))),
                 QStringLiteral("2,5"));
    }

    void filterFindsByIsbn_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("titles");
        // Hyphens are ignored when matching War's ISBN 9785171183660.
        QTest::newRow("ISBN-13 with hyphens")
            << QStringLiteral("978-5-17-118366-0") << QStringList{QStringLiteral("Война и мир")};
        QTest::newRow("ISBN-13 bare") << QStringLiteral("9785171183660") << QStringList{QStringLiteral("Война и мир")};
        // The ISBN-10 form, with a Cyrillic Х as its check character, still finds the same book.
        QTest::newRow("its ISBN-10 with Cyrillic Х")
            << QStringLiteral("5-17-118366-Х") << QStringList{QStringLiteral("Война и мир")};
        // A hyphenated fragment of Anna's 9780306406157 is enough to find her.
        QTest::newRow("part with hyphens")
            << QStringLiteral("0-306-40") << QStringList{QStringLiteral("Анна Каренина")};
        // All three stored ISBNs begin with 978, yet these three digits find nothing: a number
        // this short is not matched against ISBNs, and no title contains it.
        QTest::newRow("three digits are too few") << QStringLiteral("978") << QStringList{};
        // Plain words still match titles as before.
        QTest::newRow("a title still") << QStringLiteral("мир") << QStringList{QStringLiteral("Война и мир")};
    }

    void filterFindsByIsbn() {
        QFETCH(QString, typed);
        Start();
        AddSeries();
        FFm->FilterPl->BookEd->setText(typed);
        QTEST(Titles(), "titles");
    }

    // Printing and the web page carry the details the user has shown, after the template's columns.
    void webPageCarriesShownDetails() {
        Start();
        AddSeries();
        FFm->FilterPl->FilterLibrary();
        // Among the details only ISBN is shown, so the page carries Irish's ISBN and the ISBN
        // heading but not the hidden series name Хроники.
        FFm->LibraryGd->SetColumnVisible(ColumnByTitle(QStringLiteral("ISBN")), true);
        QDir().mkpath(QStringLiteral("Reports"));
        QVERIFY(QFile::copy(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/Library_page.lrf"),
                            QStringLiteral("Reports/Library_page.lrf")));
        const QString path = QDir::current().filePath(QStringLiteral("Библиотека.html"));
        FFixture->Dialogs().AnswerSave(path, 4);
        FFm->ExportItm->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        QVERIFY(page.contains(QStringLiteral("9785441080163")));
        QVERIFY(page.contains(QStringLiteral("ISBN")));
        QVERIFY(!page.contains(QStringLiteral("Хроники")));
        FFixture->Dialogs().Reset();
    }
};

TOMELOG_REGISTER_TEST(TestBooksFm)
#include "TestBooksFm.moc"
