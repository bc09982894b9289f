#pragma once

#include "storage/Records.h"

#include <QDialog>
#include <QEvent>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TBookDetailsPanel;
class TDBGrid;
class TDataSet;
class TLookupList;

// The modal editor of one book with its author. The library and the list editor use it as it is; the journal
// and plan editors derive from it and replace what is saved through the three virtual operations.
class TReadEditFm : public QDialog {
    Q_OBJECT
public:
    enum : int { ModeEdit = 1, ModeAdd = 2 };

    explicit TReadEditFm(QWidget* parent = nullptr);
    ~TReadEditFm() override;

    void SetAddMode();
    void SetEditMode();
    int EditMode() const { return FEditMode; }
    // Title and surname are set silently: filling the editor starts no look-up.
    void FillEditor(const BookRec& book, const AuthorRec& author);
    // Edit mode on a stored book: its fields from the database, the author as the list row names it (-1: none);
    // editId is what the editor saves over.
    void LoadForEdit(int bookId, int authorId, int editId);
    void SetEditId(int id) { FSavedIds = {id}; }
    // -1 when nothing was saved.
    int LastSavedId() const { return FSavedIds.isEmpty() ? -1 : FSavedIds.last(); }
    void AddSavedId(int id) { FSavedIds.append(id); }
    // Everything saved while the dialog was shown, in order; in edit mode the id being edited.
    const QList<int>& SavedIds() const { return FSavedIds; }

    QLabel* BookLbl;
    QLineEdit* BookEd;
    QComboBox* RatingCmb;
    QLineEdit* LNameEd;
    QLineEdit* FNameEd;
    QLineEdit* PNameEd;
    TDBGrid* AuthorsLb;
    QLabel* CommentLbl;
    QPlainTextEdit* CommentMm;
    QPushButton* ApplyBtn;
    QPushButton* AddBtn;
    QPushButton* CancelBtn;
    // Folded until opened by DetailsBtn or Ctrl+D; opening grows the window downwards by the panel.
    QPushButton* DetailsBtn;
    TBookDetailsPanel* DetailsPl;
    TDataSet* AuthQr;

    void SetDetailsOpen(bool open);
    bool DetailsOpen() const;

protected:
    virtual bool ValidateFields();
    virtual void ClearFields();
    virtual void SaveData();

    // The author of the name fields, found or added; -1 without a surname.
    int ResolveAuthor();
    BookRec CollectBook();
    // The book of the fields, found and updated (its rating and comment become the book's) or added; its id.
    virtual int SaveBook();
    void AuthorSelect();
    // The stored details of a book, shown as unchanged.
    void LoadDetails(int bookId);
    // Writes the details to the book when the user changed them; called by every save of a book.
    void SaveDetails(int bookId);
    // Empty for "(нет)".
    QString RatingText() const;
    void SetRatingText(const QString& rating);
    void SetTextSilently(QLineEdit* edit, const QString& text);
    bool Silent() const { return FSilent; }

    // Each returns whether the record was saved.
    virtual bool ApplyBtnClick();
    virtual bool AddBtnClick();
    void CancelBtnClick();
    // Runs once, when the dialog is first shown.
    virtual void FormActivate();
    virtual void HideLookups();
    // Edits that the middle mouse button clears.
    virtual bool ClearByMiddleButton(QObject* watched);
    // A middle press clears a field; its release and double click on that field are eaten.
    bool MiddleButton(QObject* watched, QEvent::Type type);

    TLookupList* AuthorLookup() const { return FAuthorLookup; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildFields();
    void BuildButtons();
    void BuildDetails();
    void ConnectFields();
    void WatchChildren();
    bool WindowKey(const QKeyEvent* key);
    // SaveData inside a savepoint: a failure part-way leaves neither rows nor ids behind.
    void SaveAtomically();

    QList<int> FSavedIds;
    int FEditMode = ModeAdd;
    bool FSilent = false;
    QObject* FMiddleCleared = nullptr;
    bool FActivated = false;
    // The height the open details add to the window; 0 while folded.
    int FDetailsHeight = 0;
    TLookupList* FAuthorLookup;
};
