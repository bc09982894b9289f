/*
 * Accepts a paste or drop only when the data has at least one format and carries text or HTML.
 * HTML alone is inserted as its plain text, and data holding neither inserts nothing.
 */
#include "output/PlainTextEdit.h"

#include <QMimeData>
#include <QTextDocumentFragment>

namespace {
bool HoldsText(const QMimeData* source) {
    return source && !source->formats().isEmpty() && (source->hasText() || source->hasHtml());
}
} // namespace

bool TPlainTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return HoldsText(source);
}

void TPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!HoldsText(source))
        return;
    insertPlainText(source->hasText() ? source->text() : QTextDocumentFragment::fromHtml(source->html()).toPlainText());
}
