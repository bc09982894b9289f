#pragma once

#include <QComboBox>

// The editable author box of the filter panels: the known display names in its list, inline completion while
// typing, Down opens the list (widened to its longest name), Enter and leaving the box tell the panel to
// filter, and the middle button asks the panel to reset it. Refilling the list keeps what was typed.
class TAuthorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TAuthorBox(QWidget* parent = nullptr);

    // Replaces the list without a change signal; the text in the box stays.
    void SetNames(const QStringList& names);

signals:
    void EnterPressed();
    // Focus went elsewhere in the window (not into the box's own list).
    void Left();
    void MiddleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeyPressed(const QKeyEvent* key);
    bool FocusInList() const;
};
