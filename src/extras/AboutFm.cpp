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
const QSize PictureSize(308, 170);
}

TAboutFm::TAboutFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutFm"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(AppFont::Font(12));
    setFixedSize(308, 264);
    BuildLayout();
    connect(Label3, &TLinkLabel::Clicked, this, [this] { Label3Click(); });
    connect(Label5, &TLinkLabel::Clicked, this, [this] { Label5Click(); });
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    auto* closeKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

void TAboutFm::BuildLayout() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(PictureSize);
    Image1->setPixmap(AboutPicture::Draw(PictureSize, devicePixelRatioF()));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Panel1"));
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(2);
    column->addWidget(Image1);
    column->addWidget(line);
    column->addWidget(BuildText(), 1);
}

QWidget* TAboutFm::BuildText() {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(10, 4, 10, 6);
    column->setSpacing(1);
    Label1 = new QLabel(QStringLiteral("Программа для ведения домашней библиотеки"), body);
    Label2 = new QLabel(QStringLiteral("Tomelog Версия 0.8"), body);
    Label4 = new QLabel(QStringLiteral("Сделано с любовью к книгам и их читателям"), body);
    QFont bold;
    bold.setBold(true);
    Label2->setFont(bold);
    QPalette quiet = Label4->palette();
    quiet.setColor(QPalette::WindowText, QColor(110, 110, 120));
    Label4->setPalette(quiet);
    const char* names[] = {"Label1", "Label2", "Label4"};
    QLabel* labels[] = {Label1, Label2, Label4};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setObjectName(QString::fromLatin1(names[i]));
        labels[i]->setAlignment(Qt::AlignCenter);
        column->addWidget(labels[i]);
    }
    column->addStretch(1);
    column->addLayout(BuildLinkRow());
    return body;
}

QLayout* TAboutFm::BuildLinkRow() {
    auto* row = new QHBoxLayout();
    Label3 = new TLinkLabel(AppLinks::HomePage(), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label5 = new TLinkLabel(QStringLiteral("Поддержать автора"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Button1 = new QPushButton(QStringLiteral("Спасибо"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    // The two links one above the other: side by side they would not leave room for the button.
    auto* links = new QVBoxLayout();
    links->setSpacing(1);
    links->addWidget(Label3, 0, Qt::AlignLeft);
    links->addWidget(Label5, 0, Qt::AlignLeft);
    row->addLayout(links);
    row->addStretch(1);
    row->addWidget(Button1, 0, Qt::AlignBottom);
    return row;
}

void TAboutFm::OpenAddress(const QString& address) {
    const QUrl url(address);
    if (FOpener)
        FOpener(url);
    else
        QDesktopServices::openUrl(url);
}

void TAboutFm::Label3Click() {
    OpenAddress(AppLinks::HomePage());
}

void TAboutFm::Label5Click() {
    OpenAddress(AppLinks::SupportPage());
}
