/*
 * One pass swaps each selected line past one unselected neighbour, so a run of selected lines
 * moves as a whole.
 */
#include "booklists/ListLines.h"

#include <utility>

namespace ListLines {

// A, B*, C* becomes B*, C*, A as A sinks twice.
void MoveUp(QList<TLine>& lines) {
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i + 1].Selected && !lines[i].Selected)
            std::swap(lines[i], lines[i + 1]);
}

void MoveDown(QList<TLine>& lines) {
    for (qsizetype i = lines.size() - 1; i >= 1; --i)
        if (lines[i - 1].Selected && !lines[i].Selected)
            std::swap(lines[i], lines[i - 1]);
}

} // namespace ListLines
