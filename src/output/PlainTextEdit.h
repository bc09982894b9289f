#pragma once

#include <QPlainTextEdit>

// A plain-text field that pastes only what holds text. Qt 6.4 reads the first format of what is pasted without
// checking there is one, so a clipboard whose owner has gone (a program that copied, then quit) crashed the
// program; such a paste now inserts nothing.
class TPlainTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
