#pragma once

#include <QComboBox>

class QStringListModel;

// The editable author box of the filter panels: the known display names in its list, inline completion while
// typing (case and ё aside), Down opens the list (widened to its longest name), Enter and leaving the box tell the
// panel to filter, and the middle button asks the panel to reset it. Refilling the list keeps what was typed.
class TAuthorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TAuthorBox(QWidget* parent = nullptr);

    // Replaces the list without a change signal; the text in the box stays.
    void SetNames(const QStringList& names);

signals:
    // The text changed: once per key, after inline completion has had its say (the key changes the text twice
    // then, and the panel would filter twice); at once for a change that is not a key.
    void TextChanged(const QString& text);
    void EnterPressed();
    // Focus went elsewhere in the window (not into the box's own list).
    void Left();
    void MiddleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EditTextChanged(const QString& text);

    // The first name of the list that begins with the typed text, case and ё aside, fills the box.
    void CompleteInline();
    bool KeyPressed(const QKeyEvent* key);
    bool FocusInList() const;

    // Plain strings: a list of 20,000 authors as the combo box's own items costs several times the memory.
    QStringListModel* FNames = nullptr;
    int FKeyDepth = 0;
    bool FChangedInKey = false;
};
