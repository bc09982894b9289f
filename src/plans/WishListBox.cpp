/*
 * Holds the plans window's list names in a combo box. Each change made through these methods runs
 * under a QSignalBlocker, so the combo box emits no change signal for it. Methods that add or
 * rename entries then refit the drop-down width to the longest name.
 */
#include "plans/WishListBox.h"

#include "editors/WishListNames.h"
#include "output/GridHelpers.h"

#include <QSignalBlocker>

TWishListBox::TWishListBox(QWidget* parent) : QComboBox(parent) {}

QStringList TWishListBox::Names() const {
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << itemText(i);
    return names;
}

void TWishListBox::SetNames(const QStringList& names, int selected) {
    const QSignalBlocker quiet(this);
    clear();
    addItems(names);
    // An index at or past the entry count selects nothing (-1) rather than letting the box pick an
    // entry.
    setCurrentIndex(selected < count() ? selected : -1);
    GridHelpers::FitDropDownWidth(this);
}

// Three entries with the third (2) selected, two names loaded: 2 equals the size and becomes 1,
// the new last entry. With one name loaded, 2 stays, exceeds the count and SetNames selects
// nothing.
void TWishListBox::LoadListNames(const QStringList& names) {
    int position = currentIndex();
    if (position == int(names.size()))
        --position;
    if (position == -1)
        position = 0;
    SetNames(names, position);
}

int TWishListBox::Find(const QString& name) const {
    return TWishListNames::IndexOf(Names(), name);
}

QString TWishListBox::ListName() const {
    return currentIndex() < 0 ? QString() : currentText();
}

void TWishListBox::AddName(const QString& name) {
    const QSignalBlocker quiet(this);
    addItem(name);
    GridHelpers::FitDropDownWidth(this);
}

void TWishListBox::AddAndSelect(const QString& name) {
    AddName(name);
    // AddName's blocker ended when it returned, so the selection change needs its own.
    const QSignalBlocker quiet(this);
    setCurrentIndex(count() - 1);
}

void TWishListBox::RemoveAt(int index) {
    const QSignalBlocker quiet(this);
    removeItem(index);
    // The box would show the next list while the grid still shows the removed one.
    setCurrentIndex(-1);
}

void TWishListBox::ReplaceAt(int index, const QString& name) {
    const QSignalBlocker quiet(this);
    setItemText(index, name);
    GridHelpers::FitDropDownWidth(this);
}

void TWishListBox::SelectFirst() {
    // An empty box gets one entry first, so index 0 always exists to select.
    if (count() == 0)
        AddName(DefaultName);
    const QSignalBlocker quiet(this);
    setCurrentIndex(0);
}
