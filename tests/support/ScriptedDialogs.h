#pragma once

#include "shell/DialogService.h"

#include <QList>
#include <QVariant>

// The dialog double: answers from a queue, records every dialog shown, and reports answers left unused or
// dialogs that found no answer. Installed for its lifetime.
class TScriptedDialogs : public TDialogService {
public:
    struct Shown {
        QString Kind; // "message", "question", "prompt", "open", "save", "color"
        QString Caption;
        // The message or question, the prompt's label, the file dialog's filter.
        QString Text;
        QStringList Buttons;
        int DefaultButton = -1;
    };

    TScriptedDialogs();
    ~TScriptedDialogs() override;

    // Queue answers in the order the dialogs will appear.
    void AnswerQuestion(int button) { FAnswers.append(QVariant(button)); }
    void AnswerText(const std::optional<QString>& text);
    void AnswerFile(const QString& path) { FAnswers.append(QVariant(path)); }
    // A save dialog's answer: the path typed and the filter entry chosen (from 1); an empty path cancels.
    void AnswerSave(const QString& path, int filterIndex);
    void AnswerColor(const std::optional<QColor>& color);

    const QList<Shown>& ShownDialogs() const { return FShown; }
    // The texts of the dialogs of one kind that were shown, in order ("message" for message boxes).
    QStringList ShownTexts(const QString& kind) const;
    // True when every answer was used and no dialog went unanswered; Problems() says what went wrong.
    bool Finished() const { return FAnswers.isEmpty() && FProblems.isEmpty(); }
    QString Problems() const;
    void Reset();

    void Message(const QString& caption, const QString& text, Icon icon) override;
    int Question(const QString& caption, const QString& text, const QStringList& buttons, int defaultButton,
                 int escapeButton) override;
    std::optional<QString> TextPrompt(const QString& caption, const QString& label, const QString& text) override;
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    TSaveAnswer SaveFile(const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QColor> Color(const QColor& initial, const QString& caption) override;

private:
    std::optional<QVariant> Take(const QString& kind, const QString& caption);

    QList<QVariant> FAnswers;
    QList<Shown> FShown;
    QStringList FProblems;
};
