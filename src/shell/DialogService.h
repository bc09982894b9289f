#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// Every message box, question, prompt, file and colour dialog goes through here, so tests can answer them.
class TDialogService {
public:
    enum class Icon { None, Information, Warning, Error };

    // A file chosen in a save dialog and the filter entry it was chosen under (from 1; 0 when cancelled).
    struct TSaveAnswer {
        QString Path;
        int FilterIndex = 0;
    };

    virtual ~TDialogService() = default;

    virtual void Message(const QString& caption, const QString& text, Icon icon = Icon::Information) = 0;
    // Buttons in display order; returns the chosen index, escapeButton when the dialog is closed or escaped.
    virtual int Question(const QString& caption, const QString& text, const QStringList& buttons, int defaultButton,
                         int escapeButton) = 0;
    virtual std::optional<QString> TextPrompt(const QString& caption, const QString& label, const QString& text) = 0;
    // An empty text means the user cancelled.
    virtual QString OpenFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    // The filter is "Caption|*.ext|Caption|*.ext" entries; an empty path means the user cancelled.
    virtual TSaveAnswer SaveFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual std::optional<QColor> Color(const QColor& initial, const QString& caption) = 0;

    static TDialogService& Instance();
    // Installs a service (tests install their scripted one); nullptr goes back to the real dialogs.
    static void SetInstance(TDialogService* service);
};

// The real dialogs of the toolkit, parented to the active window.
class TQtDialogService : public TDialogService {
public:
    void Message(const QString& caption, const QString& text, Icon icon) override;
    int Question(const QString& caption, const QString& text, const QStringList& buttons, int defaultButton,
                 int escapeButton) override;
    std::optional<QString> TextPrompt(const QString& caption, const QString& label, const QString& text) override;
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    TSaveAnswer SaveFile(const QString& caption, const QString& folder, const QString& filter) override;

    // "Caption|*.a;*.b|..." as the file dialog's list: "Caption (*.a *.b)" entries.
    static QStringList QtFilters(const QString& filter);
    std::optional<QColor> Color(const QColor& initial, const QString& caption) override;
};
