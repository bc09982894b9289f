#pragma once

#include <QWidget>
#include <memory>

class QLineEdit;
class QToolButton;
class TDBGrid;
class TGridQuery;
class TDataSet;
class TFilterEdit;
class TSQLGen;
struct AuthorRec;

// The authors window: every author with the number of their books, a filter above the list and an edit panel
// beside it. The panel either shows the current row (grey fields that turn white when edited) or takes a new
// author (NewAuthor).
class TAuthorsFm : public QWidget {
    Q_OBJECT
public:
    explicit TAuthorsFm(QWidget* parent = nullptr);
    ~TAuthorsFm() override;

    // Shows the window filtered to the name; an empty name does nothing.
    void ShowAuthor(const QString& name);

    TFilterEdit* FilterEd;
    QToolButton* AddBtn;
    QToolButton* DelBtn;
    TDBGrid* AuthorsTb;
    TDataSet* AuthorsQr;
    QWidget* EditPl;
    QLineEdit* LNameEd;
    QLineEdit* FNameEd;
    QLineEdit* PNameEd;
    QToolButton* ApplyBtn;
    QToolButton* CancelBtn;
    QToolButton* CloseBtn;

    bool NewAuthor() const { return FNewAuthor; }
    TSQLGen& Builder() const { return *FBuilder; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildListSide();
    QWidget* BuildEditPanel();
    QLineEdit* NameField(const char* name);
    void BindKeys();
    void BindSlots();

    void OpenAuthors();
    void FillFields();
    void GreyFields();
    void whiteField(QLineEdit* field);
    void AddBtnClick();
    void ApplyBtnClick();
    bool CheckFields();
    void DelBtnClick();
    void FilterAuthors();
    void FocusFilter();
    AuthorRec FieldsRecord() const;
    int CurrentId() const;
    bool HasRows() const;

    std::unique_ptr<TSQLGen> FBuilder;
    std::unique_ptr<TGridQuery> FGridQuery;
    bool FNewAuthor = false;
};
