#include "shell/HelpLauncher.h"
#include "shell/DataFolder.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

HelpLauncher::Opener& OpenerOverride() {
    static HelpLauncher::Opener opener;
    return opener;
}

bool Open(const QUrl& url) {
    const HelpLauncher::Opener& opener = OpenerOverride();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace

namespace HelpLauncher {

bool OpenHelp() {
    // The compiled help is the real one; the web page is what a Linux installation ships instead.
    for (const QString& file : {QStringLiteral("help.chm"), QStringLiteral("help.html")}) {
        const QString path = DataFolder::HelpPath(file);
        if (QFileInfo(path).isFile()) {
            return Open(QUrl::fromLocalFile(path));
        }
    }
    return false;
}

bool OpenFolder(const QString& folder) {
    return Open(QUrl::fromLocalFile(folder));
}

void SetOpenerForTests(Opener opener) {
    OpenerOverride() = std::move(opener);
}

} // namespace HelpLauncher
