#pragma once

#include <QLineEdit>

// A filter field that shows its placeholder text in silver while it is empty and not focused. The placeholder
// is real text, switched in and out without a change signal, and filters like an empty field. The middle
// button clears the field and focuses it.
class TFilterEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFilterEdit(const QString& placeholder, QWidget* parent = nullptr);

    // The text to filter on: empty while the placeholder shows.
    QString FilterText() const;
    bool ShowsPlaceholder() const { return text() == FPlaceholder; }

signals:
    // The filter text changed, by the user or by code; not sent when the placeholder comes or goes.
    void FilterChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetQuietly(const QString& text);
    void UpdateColor();

    QString FPlaceholder;
    bool FQuiet = false;
};
