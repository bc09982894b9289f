#pragma once

#include "ScriptedDialogs.h"

#include <functional>

class TMonkeyLog;
class TMonkeyRandom;

// The scripted dialogs with an answer queued from the run's random source as each dialog appears, so nothing
// blocks and a seed replays the same answers. Every dialog and its answer goes into the log.
class TMonkeyDialogs : public TScriptedDialogs {
public:
    using QuestionHook = std::function<void(const QString& text, const QString& answer)>;

    TMonkeyDialogs(TMonkeyRandom& random, TMonkeyLog& log, const QString& scratchFolder);

    // Called with each question's text and the button chosen, before the asker acts on it.
    void SetQuestionHook(QuestionHook hook) { FQuestionHook = std::move(hook); }
    void SetStep(qint64 step) { FStep = step; }
    // Error reports (the error handler's "Ошибка!" boxes) shown since the run began.
    const QStringList& Errors() const { return FErrors; }

    void Message(const QString& caption, const QString& text, Icon icon) override;
    int Question(const QString& caption, const QString& text, const QStringList& buttons, int defaultButton,
                 int escapeButton) override;
    std::optional<QString> TextPrompt(const QString& caption, const QString& label, const QString& text) override;
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    TSaveAnswer SaveFile(const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QColor> Color(const QColor& initial, const QString& caption) override;

private:
    void Log(const QString& text);
    void WriteScratchFiles();

    TMonkeyRandom& FRandom;
    TMonkeyLog& FLog;
    const QString FScratch;
    QStringList FOpenCandidates;
    QuestionHook FQuestionHook;
    QStringList FErrors;
    qint64 FStep = 0;
    int FSaves = 0;
};
