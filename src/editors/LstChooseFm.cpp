/*
 * A small dialog that asks for a list name: a combo box of names, a button that makes up a new
 * name, and Save and Cancel buttons. The caller fills the box with SetNames and reads ChosenName
 * after the dialog closes. Acceptance is gated twice: ApplyBtnClick accepts only when Check
 * passes, and done refuses Accepted while the last Check failed. A new name is added only to the
 * combo box and announced through TWishListNames.
 */
#include "editors/LstChooseFm.h"

#include "editors/WishListNames.h"
#include "output/GridHelpers.h"
#include "shell/AppFont.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

namespace {
// One caption serves as the window title and as the title of the warning.
const QString Caption = QStringLiteral("Выберите список");
} // namespace

TLstChooseFm::TLstChooseFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LstChooseFm"));
    setWindowTitle(Caption);
    setFont(AppFont::Font(12));
    // The size is fixed because every widget is placed at fixed pixel geometry.
    setFixedSize(354, 85);
    ListCmb = new QComboBox(this);
    ListCmb->setObjectName(QStringLiteral("ListCmb"));
    ListCmb->setGeometry(8, 12, 312, 25);
    ADdList =
        GridHelpers::FlatButton(this, "ADdList", QStringLiteral("add"), QStringLiteral("Создать новый список..."), 25);
    ADdList->move(322, 12);
    ApplyBtn = new QPushButton(QStringLiteral("Сохранить"), this);
    ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));
    ApplyBtn->setGeometry(138, 50, 100, 28);
    // As the default button, Save is pressed by Enter inside the dialog.
    ApplyBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Отменить"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(246, 50, 100, 28);
    ErrorHandler::Connect(ADdList, &QToolButton::clicked, this, &TLstChooseFm::ADdListClick);
    ErrorHandler::Connect(ApplyBtn, &QPushButton::clicked, this, &TLstChooseFm::ApplyBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+W rejects the dialog just as Cancel does.
    auto* close = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(close, &QShortcut::activated, this, &QDialog::reject);
}

void TLstChooseFm::SetNames(const QStringList& names, int selected) {
    ListCmb->clear();
    ListCmb->addItems(names);
    // An index of -1 leaves no name chosen, so Save warns until the user picks one.
    ListCmb->setCurrentIndex(selected);
    GridHelpers::FitDropDownWidth(ListCmb);
}

QStringList TLstChooseFm::Names() const {
    QStringList names;
    for (int i = 0; i < ListCmb->count(); ++i)
        names << ListCmb->itemText(i);
    return names;
}

QString TLstChooseFm::ChosenName() const {
    // With no current item the choice is empty, even if the box holds names.
    return ListCmb->currentIndex() < 0 ? QString() : ListCmb->currentText();
}

bool TLstChooseFm::Check() {
    // The result is kept in FRefused, so done can hold back acceptance and Refused can report it.
    FRefused = ChosenName().isEmpty();
    if (FRefused)
        TDialogService::Instance().Message(Caption, QStringLiteral("Выберите список!"), TDialogService::Icon::Warning);
    return !FRefused;
}

void TLstChooseFm::ApplyBtnClick() {
    if (Check())
        accept();
}

void TLstChooseFm::done(int result) {
    // Only acceptance is blocked. Rejecting always closes, even after a refused Save.
    if (result == QDialog::Accepted && FRefused)
        return;
    QDialog::done(result);
}

void TLstChooseFm::ADdListClick() {
    const std::optional<QString> name = TDialogService::Instance().TextPrompt(
        QStringLiteral("Создание списка"), QStringLiteral("Введите название списка"), ListCmb->currentText());
    // A list without a name could never be chosen here.
    if (!name || name->isEmpty())
        return;
    // A name that IndexOf finds among the box's names is refused with a warning, and the box stays
    // as it was.
    if (TWishListNames::IndexOf(Names(), *name) >= 0) {
        TDialogService::Instance().Message(QStringLiteral("Создание списка"),
                                           QStringLiteral("Список с таким названием уже существует! Придумайте другое"),
                                           TDialogService::Icon::Warning);
        return;
    }
    ListCmb->addItem(*name);
    // The new name is appended and made current, so the next Save takes it.
    ListCmb->setCurrentIndex(ListCmb->count() - 1);
    GridHelpers::FitDropDownWidth(ListCmb);
    TWishListNames::Instance().Announce(*name);
    // A name is now chosen, so this clears any earlier refusal.
    Check();
}

void TLstChooseFm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is centred on the primary screen's free area after each show; with no screen it
    // stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
