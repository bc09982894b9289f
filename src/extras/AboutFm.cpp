/*
 * Builds the fixed-size about box: a drawn picture on top, a sunken line, three centred text
 * lines, and a bottom row with two link labels and a default button that closes the dialog.
 * Clicking a link passes its address to OpenAddress, which hands the URL to the opener set by
 * SetOpener when there is one and otherwise to the desktop's URL handler. Ctrl+W closes the box as
 * well.
 */
#include "extras/AboutFm.h"

#include "extras/AboutPicture.h"
#include "extras/LinkLabel.h"
#include "shell/AppFont.h"
#include "shell/AppLinks.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// The picture is drawn at exactly this size and its label fixed to it; the width matches the
// dialog's fixed width of 308.
const QSize PictureSize(308, 170);
}

TAboutFm::TAboutFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutFm"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(AppFont::Font(12));
    // Of the 264 pixels of height, 170 go to the picture and 2 to the line, which leaves 92 for
    // the text lines and the link row.
    setFixedSize(308, 264);
    BuildLayout();
    connect(HomePageLbl, &TLinkLabel::Clicked, this, [this] { Label3Click(); });
    connect(SupportLbl, &TLinkLabel::Clicked, this, [this] { Label5Click(); });
    connect(ThanksBtn, &QPushButton::clicked, this, &QWidget::close);
    auto* closeKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

void TAboutFm::BuildLayout() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PictureImg = new QLabel(this);
    PictureImg->setObjectName(QStringLiteral("Image1"));
    PictureImg->setFixedSize(PictureSize);
    // Drawing at the window's device pixel ratio keeps the picture sharp on high-density screens;
    // the ratio is read once here, at construction.
    PictureImg->setPixmap(AboutPicture::Draw(PictureSize, devicePixelRatioF()));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Panel1"));
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(2);
    column->addWidget(PictureImg);
    column->addWidget(line);
    // Stretch 1 gives the text block all the height left below the picture and the line.
    column->addWidget(BuildText(), 1);
}

QWidget* TAboutFm::BuildText() {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(10, 4, 10, 6);
    column->setSpacing(1);
    PurposeLbl = new QLabel(QStringLiteral("Программа для ведения домашней библиотеки"), body);
    VersionLbl = new QLabel(QStringLiteral("Tomelog Версия 0.8"), body);
    DedicationLbl = new QLabel(QStringLiteral("Сделано с любовью к книгам и их читателям"), body);
    QFont bold;
    bold.setBold(true);
    VersionLbl->setFont(bold);
    QPalette quiet = DedicationLbl->palette();
    quiet.setColor(QPalette::WindowText, QColor(110, 110, 120));
    DedicationLbl->setPalette(quiet);
    // The object names pair with the labels by position in these two arrays.
    const char* names[] = {"Label1", "Label2", "Label4"};
    QLabel* labels[] = {PurposeLbl, VersionLbl, DedicationLbl};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setObjectName(QString::fromLatin1(names[i]));
        labels[i]->setAlignment(Qt::AlignCenter);
        column->addWidget(labels[i]);
    }
    // The stretch pushes the link row down to the bottom edge of the dialog.
    column->addStretch(1);
    column->addLayout(BuildLinkRow());
    return body;
}

QLayout* TAboutFm::BuildLinkRow() {
    auto* row = new QHBoxLayout();
    HomePageLbl = new TLinkLabel(AppLinks::HomePage(), this);
    HomePageLbl->setObjectName(QStringLiteral("Label3"));
    SupportLbl = new TLinkLabel(QStringLiteral("Поддержать автора"), this);
    SupportLbl->setObjectName(QStringLiteral("Label5"));
    ThanksBtn = new QPushButton(QStringLiteral("Спасибо"), this);
    ThanksBtn->setObjectName(QStringLiteral("Button1"));
    // As the default button it is pressed by Enter, so Enter closes the box too.
    ThanksBtn->setDefault(true);
    // The two links one above the other: side by side they would not leave room for the button.
    auto* links = new QVBoxLayout();
    links->setSpacing(1);
    links->addWidget(HomePageLbl, 0, Qt::AlignLeft);
    links->addWidget(SupportLbl, 0, Qt::AlignLeft);
    row->addLayout(links);
    row->addStretch(1);
    row->addWidget(ThanksBtn, 0, Qt::AlignBottom);
    return row;
}

// The address string is parsed into a QUrl as it is; with no opener set, QDesktopServices passes
// it to the system's default handler.
void TAboutFm::OpenAddress(const QString& address) {
    const QUrl url(address);
    if (FOpener)
        FOpener(url);
    else
        QDesktopServices::openUrl(url);
}

// Opens the same address that this label shows as its text.
void TAboutFm::Label3Click() {
    OpenAddress(AppLinks::HomePage());
}

void TAboutFm::Label5Click() {
    OpenAddress(AppLinks::SupportPage());
}
