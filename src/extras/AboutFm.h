#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;
class TLinkLabel;

// The about box: name, version, a picture and two links to the maker's pages. Shown modally with exec().
class TAboutFm : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit TAboutFm(QWidget* parent = nullptr);

    // Tests see which address would open instead of starting a browser; an empty opener restores the desktop's.
    void SetOpener(UrlOpener opener) { FOpener = std::move(opener); }

    QLabel* PictureImg;
    QLabel* PurposeLbl;
    QLabel* VersionLbl;
    QLabel* DedicationLbl;
    TLinkLabel* HomePageLbl;
    TLinkLabel* SupportLbl;
    QPushButton* ThanksBtn;

private:
    void BuildLayout();
    QWidget* BuildText();
    QLayout* BuildLinkRow();
    void OpenAddress(const QString& address);

    void Label3Click();
    void Label5Click();

    UrlOpener FOpener;
};
