/*
 * Stands in for the program's dialog service while alive, recording every dialog call in FShown.
 * Each dialog except a message box takes the next answer from one first-in-first-out queue,
 * whatever kind queued it. A dialog that finds the queue empty records a problem and behaves as if
 * cancelled, so a test checks Finished or Problems at the end to catch missing or surplus answers.
 */
#include "ScriptedDialogs.h"

namespace {
// Marks a queued "cancel" for prompts and colour dialogs.
const QString Cancelled = QStringLiteral("\x01cancelled");
} // namespace

TScriptedDialogs::TScriptedDialogs() {
    TDialogService::SetInstance(this);
}

TScriptedDialogs::~TScriptedDialogs() {
    TDialogService::SetInstance(nullptr);
}

void TScriptedDialogs::AnswerText(const std::optional<QString>& text) {
    FAnswers.append(QVariant(text.value_or(Cancelled)));
}

void TScriptedDialogs::AnswerColor(const std::optional<QColor>& color) {
    FAnswers.append(color ? QVariant(*color) : QVariant(Cancelled));
}

QString TScriptedDialogs::Problems() const {
    QStringList all = FProblems;
    if (!FAnswers.isEmpty())
        all << QStringLiteral("%1 answer(s) left unused").arg(FAnswers.size());
    return all.join(QLatin1Char('\n'));
}

// Clears the queue, the record and the problems, so one instance can serve several steps of a
// test.
void TScriptedDialogs::Reset() {
    FAnswers.clear();
    FShown.clear();
    FProblems.clear();
}

std::optional<QVariant> TScriptedDialogs::Take(const QString& kind, const QString& caption) {
    if (FAnswers.isEmpty()) {
        // The dialog's kind and caption go into the problem, so a failing test shows which dialog
        // lacked an answer.
        FProblems << QStringLiteral("no answer queued for %1 \"%2\"").arg(kind, caption);
        return std::nullopt;
    }
    return FAnswers.takeFirst();
}

void TScriptedDialogs::Message(const QString& caption, const QString& text, Icon) {
    FShown.append({QStringLiteral("message"), caption, text, {}, -1});
}

int TScriptedDialogs::Question(const QString& caption, const QString& text, const QStringList& buttons,
                               int defaultButton, int escapeButton) {
    FShown.append({QStringLiteral("question"), caption, text, buttons, defaultButton});
    const auto answer = Take(QStringLiteral("question"), caption);
    // A missing answer gives the escape button; a queued answer of another kind is read with
    // toInt, so a file path becomes 0.
    return answer ? answer->toInt() : escapeButton;
}

std::optional<QString> TScriptedDialogs::TextPrompt(const QString& caption, const QString& label, const QString&) {
    FShown.append({QStringLiteral("prompt"), caption, label, {}, -1});
    const auto answer = Take(QStringLiteral("prompt"), caption);
    if (!answer || answer->toString() == Cancelled)
        return std::nullopt;
    return answer->toString();
}

void TScriptedDialogs::AnswerSave(const QString& path, int filterIndex) {
    FAnswers.append(QVariant(QVariantList{path, filterIndex}));
}

QString TScriptedDialogs::OpenFile(const QString& caption, const QString&, const QString& filter) {
    FShown.append({QStringLiteral("open"), caption, filter, {}, -1});
    const auto answer = Take(QStringLiteral("open"), caption);
    return answer ? answer->toString() : QString();
}

TDialogService::TSaveAnswer TScriptedDialogs::SaveFile(const QString& caption, const QString&, const QString& filter) {
    FShown.append({QStringLiteral("save"), caption, filter, {}, -1});
    const auto answer = Take(QStringLiteral("save"), caption);
    if (!answer)
        return {};
    // A path alone (AnswerFile) is taken under the first filter entry.
    if (answer->typeId() != QMetaType::QVariantList)
        return {answer->toString(), answer->toString().isEmpty() ? 0 : 1};
    const QVariantList pathAndIndex = answer->toList();
    const QString path = pathAndIndex.at(0).toString();
    // As with a bare path, an empty path reports index 0 whatever index was queued: AnswerSave("",
    // 2) gives an empty path and 0.
    return {path, path.isEmpty() ? 0 : pathAndIndex.at(1).toInt()};
}

std::optional<QColor> TScriptedDialogs::Color(const QColor&, const QString& caption) {
    FShown.append({QStringLiteral("color"), caption, QString(), {}, -1});
    const auto answer = Take(QStringLiteral("color"), caption);
    if (!answer || answer->toString() == Cancelled)
        return std::nullopt;
    return answer->value<QColor>();
}

QStringList TScriptedDialogs::ShownTexts(const QString& kind) const {
    QStringList texts;
    for (const Shown& shown : FShown)
        if (shown.Kind == kind)
            texts << shown.Text;
    return texts;
}
