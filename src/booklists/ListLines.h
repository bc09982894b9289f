#pragma once

#include <QList>
#include <QString>

// The lines of the list being edited as the editor moves them: every selected line passes one unselected
// neighbour, so a block of selected lines moves as a block and a selected line at the edge stays.
namespace ListLines {

struct TLine {
    QString Text;
    bool Selected = false;

    bool operator==(const TLine&) const = default;
};

void MoveUp(QList<TLine>& lines);
void MoveDown(QList<TLine>& lines);

} // namespace ListLines
