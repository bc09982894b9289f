#pragma once

#include <QComboBox>
#include <QStringList>

// The plans window's list box. Its entries are the list names of the database plus names made up since the
// last reload, which exist nowhere else until a plan is put on them. Every change made here is quiet: only a
// choice of the user (activated) filters the grid.
class TWishListBox : public QComboBox {
    Q_OBJECT
public:
    explicit TWishListBox(QWidget* parent = nullptr);

    // The fallback entry of a box that would otherwise be empty.
    static inline const QString DefaultName = QStringLiteral("Default");

    QStringList Names() const;
    // The names from the database; the selection keeps its position, steps back from one past the new end,
    // starts at the first entry, and selects nothing beyond the end.
    void LoadListNames(const QStringList& names);
    void SetNames(const QStringList& names, int selected);
    // Index of the entry named so, the case of A to Z ignored; -1 when none.
    int Find(const QString& name) const;
    // The selected entry's name; empty when nothing is selected.
    QString ListName() const;

    void AddName(const QString& name);
    void AddAndSelect(const QString& name);
    // Leaves nothing selected.
    void RemoveAt(int index);
    void ReplaceAt(int index, const QString& name);
    // "Default" alone when no entry is left; then the first entry is selected.
    void SelectFirst();
};
