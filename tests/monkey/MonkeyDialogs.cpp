/*
 * Answers each dialog the program raises with a choice drawn from the run's random source, logs
 * it, queues it on the scripted base class and then lets the base call return it. The constructor
 * writes scratch files first, so file-open answers can point at bad input, while save answers
 * point at one of five rotating names in the same folder. Message boxes whose text starts with the
 * error prefix are kept together with the current step, which the caller must keep up to date
 * through SetStep.
 */
#include "MonkeyDialogs.h"

#include "MonkeyLog.h"
#include "MonkeyRandom.h"

#include <QDir>
#include <QFile>

namespace {
// Keeps log lines short: only the text before the first newline, cut to 120 characters.
QString FirstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0).left(120);
}
} // namespace

TMonkeyDialogs::TMonkeyDialogs(TMonkeyRandom& random, TMonkeyLog& log, const QString& scratchFolder)
    : FRandom(random), FLog(log), FScratch(scratchFolder) {
    WriteScratchFiles();
}

// Files a user might pick by mistake: empty, binary, a cut-off list, one that does not exist.
void TMonkeyDialogs::WriteScratchFiles() {
    // Creates the scratch folder if needed; a file whose write fails is still listed, so an open
    // may then hit a missing or partial file.
    QDir().mkpath(FScratch);
    const QList<std::pair<QString, QByteArray>> files{
        {QStringLiteral("empty.xml"), QByteArray()},
        {QStringLiteral("noise.xlsx"), QByteArray::fromHex("504b0304fffe") + QByteArray(" garbage")},
        {QStringLiteral("cut.xml"), QByteArray("<?xml version=\"1.0\"?><List><Book ID=\"1")},
        {QStringLiteral("text.sqlite"), QByteArray("SQLite format 3 but not really")},
    };
    for (const auto& [name, bytes] : files) {
        QFile file(QDir(FScratch).filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        FOpenCandidates << file.fileName();
    }
    // Listed among the candidates but never written, so picking it drives the path where the
    // chosen file is absent.
    FOpenCandidates << QDir(FScratch).filePath(QStringLiteral("нет такого.xls"));
}

void TMonkeyDialogs::Log(const QString& text) {
    FLog.Line(FStep, QStringLiteral("  dialog ") + text);
}

void TMonkeyDialogs::Message(const QString& caption, const QString& text, Icon icon) {
    Log(QStringLiteral("message %1 \"%2\": %3").arg(int(icon)).arg(caption, FirstLine(text)));
    // Newlines become spaces so each error stays on one line in the final report.
    if (text.startsWith(QStringLiteral("Ошибка!")))
        FErrors << QStringLiteral("step %1: %2").arg(FStep).arg(QString(text).replace(QLatin1Char('\n'), u' '));
    TScriptedDialogs::Message(caption, text, icon);
}

int TMonkeyDialogs::Question(const QString& caption, const QString& text, const QStringList& buttons, int defaultButton,
                             int escapeButton) {
    // A random button index; with no buttons the escape index is used, and value() then gives an
    // empty button name for the log and the hook.
    const int answer = buttons.isEmpty() ? escapeButton : FRandom.Below(int(buttons.size()));
    const QString chosen = buttons.value(answer);
    Log(QStringLiteral("question \"%1\": %2 -> %3").arg(caption, FirstLine(text), chosen));
    if (FQuestionHook)
        FQuestionHook(text, chosen);
    // Queued after the hook has run; the base call below returns this queued index.
    AnswerQuestion(answer);
    return TScriptedDialogs::Question(caption, text, buttons, defaultButton, escapeButton);
}

std::optional<QString> TMonkeyDialogs::TextPrompt(const QString& caption, const QString& label, const QString& text) {
    const std::optional<QString> answer =
        FRandom.Chance(0.3) ? std::nullopt : std::optional<QString>(FRandom.Text(true));
    Log(QStringLiteral("prompt \"%1\" -> %2").arg(caption, answer ? FirstLine(*answer) : QStringLiteral("cancel")));
    AnswerText(answer);
    return TScriptedDialogs::TextPrompt(caption, label, text);
}

QString TMonkeyDialogs::OpenFile(const QString& caption, const QString& folder, const QString& filter) {
    // Half of the opens are cancelled with an empty path, the rest pick among the scratch files.
    const QString answer = FRandom.Chance(0.5) ? QString() : FRandom.Pick(FOpenCandidates);
    Log(QStringLiteral("open \"%1\" -> %2").arg(caption, answer.isEmpty() ? QStringLiteral("cancel") : answer));
    AnswerFile(answer);
    return TScriptedDialogs::OpenFile(caption, folder, filter);
}

TDialogService::TSaveAnswer TMonkeyDialogs::SaveFile(const QString& caption, const QString& folder,
                                                     const QString& filter) {
    // Filter entries alternate name and pattern around '|', so "A|*.a|B|*.b" gives four parts and
    // two entries; an empty filter still counts as one entry.
    const int entries = std::max(1, int(filter.split(QLatin1Char('|')).size() / 2));
    const QString path =
        FRandom.Chance(0.5) ? QString() : QDir(FScratch).filePath(QStringLiteral("сохранено %1").arg(++FSaves % 5));
    // The filter index is 1-based: with two entries it is 1 or 2.
    const int index = 1 + FRandom.Below(entries);
    Log(QStringLiteral("save \"%1\" -> %2 #%3")
            .arg(caption, path.isEmpty() ? QStringLiteral("cancel") : path)
            .arg(index));
    AnswerSave(path, index);
    return TScriptedDialogs::SaveFile(caption, folder, filter);
}

std::optional<QColor> TMonkeyDialogs::Color(const QColor& initial, const QString& caption) {
    const std::optional<QColor> answer =
        FRandom.Chance(0.4) ? std::nullopt
                            : std::optional<QColor>(QColor(FRandom.Below(256), FRandom.Below(256), FRandom.Below(256)));
    Log(QStringLiteral("color \"%1\" -> %2").arg(caption, answer ? answer->name() : QStringLiteral("cancel")));
    AnswerColor(answer);
    return TScriptedDialogs::Color(initial, caption);
}
