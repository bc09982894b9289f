#pragma once

#include "formats/booklist/IDList.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TDBGrid;
class TDataSet;
class TFilterEdit;
class TSQLGen;

// The modal list editor: a name and the books of one list, picked from the library (all, read or planned books,
// narrowed by title) or entered anew, removed and reordered. Applying writes the list file and leaves the books
// in Lists; cancelling writes nothing.
class TListAddFm : public QDialog {
    Q_OBJECT
public:
    enum : int { ModeEdit = 1, ModeNew = 2 };

    explicit TListAddFm(QWidget* parent = nullptr);
    ~TListAddFm() override;

    // A new list in a file of a fresh name; the apply button reads "Создать".
    void PrepareNew();
    // The list now in Lists, under the name and file the caller has set.
    void PrepareEdit();
    void SetListFileName(const QString& fileName) { FListFileName = fileName; }
    const QString& ListFileName() const { return FListFileName; }
    // The name the last apply saved.
    const QString& ListName() const { return FListName; }
    int EditMode() const { return FEditMode; }
    const TIDList& IDList() const { return FIDList; }

    QLineEdit* ListNameEd;
    QToolButton* AddBookBtn;
    QListWidget* ListLb;
    QToolButton* AddBtn;
    QToolButton* DelBtn;
    QToolButton* UpBtn;
    QToolButton* DownBtn;
    QComboBox* SourceCmb;
    TFilterEdit* FilterEd;
    TDBGrid* BooksTb;
    TDataSet* BooksQr;
    QPushButton* ApplyBtn;
    QPushButton* CancelBtn;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildNamePanel();
    void BuildListColumn();
    void BuildButtonColumn();
    void BuildLibraryColumn();
    void BuildBottom();
    void BindKeys();
    void BindSlots();

    void FilterBooks();
    void RequeryBooks();
    void AddBookById(int id);
    void LoadFromLists();
    void AppendBook(const QString& fullTitle, const QString& title, int id, const QString& lname, const QString& fname,
                    const QString& pname);

    void AddBtnClick();
    void AddBookBtnClick();
    void DelBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void ApplyBtnClick();
    void ClearList();

    bool FilterKey(int key);
    bool ListKey(const QKeyEvent& key);
    bool MiddleButton(QObject* watched, bool press);
    void ShowLongLineHint(const QPoint& pos);

    std::unique_ptr<TSQLGen> FBuilder;
    TIDList FIDList;
    int FEditMode = ModeEdit;
    QString FListName;
    QString FListFileName;
};
