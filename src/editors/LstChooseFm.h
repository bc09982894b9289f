#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
class QToolButton;

// Asks which wish list plans should go to. The caller gives the names to offer; a new name can be made up here
// (nothing is written: a list exists once plans are put on it) and is announced to the plans window. "Сохранить"
// closes only when a list is chosen.
class TLstChooseFm : public QDialog {
    Q_OBJECT
public:
    explicit TLstChooseFm(QWidget* parent = nullptr);

    // selected -1 chooses nothing.
    void SetNames(const QStringList& names, int selected = -1);
    QStringList Names() const;
    QString ChosenName() const;
    // Set while "Сохранить" was refused for want of a choice.
    bool Refused() const { return FRefused; }

    QComboBox* ListCmb;
    QToolButton* ADdList;
    QPushButton* ApplyBtn;
    QPushButton* CancelBtn;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ADdListClick();
    void ApplyBtnClick();
    // Sets or clears the refusal; true when a list is chosen.
    bool Check();

    bool FRefused = false;
};
