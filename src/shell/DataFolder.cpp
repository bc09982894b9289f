#include "shell/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

struct State {
    QString ExecutableFolder;
    QString DataHome;
    QString ConfigHome;
    DataFolder::Place Place;
    // Installed only: the user's folders, made by MoveToDataFolder().
    QString UserData;
    QString UserConfig;
    QString Problem;
};

State& Current() {
    static State state;
    return state;
}

// QDir joins without doubling the separator when a folder is the root or ends with "/".
QString Join(const QString& folder, const QString& relative) {
    return QDir(folder).filePath(relative);
}

// One level up, resolved in the text so that log lines and messages show a plain path.
QString BesideWorkingFolder(const QString& file) {
    return QDir::cleanPath(Join(DataFolder::WorkingFolder(), QStringLiteral("../") + file));
}

bool Installed() {
    return Current().Place.Kind == DataFolder::Install::Installed;
}

QString UserHome(const QString& overridden, QStandardPaths::StandardLocation location) {
    const QString home = overridden.isEmpty() ? QStandardPaths::writableLocation(location) : overridden;
    return Join(home, QStringLiteral("Tomelog"));
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString FolderProblem(const QString& folder, const QString& reason) {
    return QStringLiteral("Папка данных Tomelog «%1» недоступна: %2.\n"
                          "Проверьте права на эту папку и свободное место на диске и запустите программу снова. "
                          "Пока папка недоступна, программа работает без базы данных и ничего не записывает.")
        .arg(Native(folder), reason);
}

bool MakeFolder(const QString& folder, QString* problem) {
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return true;
    *problem = FolderProblem(folder, QStringLiteral("её не удалось создать"));
    return false;
}

// Copies the shared files a user's folder lacks; the user's own changes to a file are kept. New files get the
// user's write permission even when the shared copy is read-only.
bool Seed(const QString& from, const QString& to, QString* problem) {
    if (!MakeFolder(to, problem))
        return false;
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString target = Join(to, name);
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(source.filePath(name), target)) {
            *problem = FolderProblem(to, QStringLiteral("не удалось скопировать в неё «%1»").arg(name));
            return false;
        }
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

// The lists are seeded only when the folder is new, so that lists the user deleted do not come back; a missing
// report template is always restored, since printing needs it.
QString PrepareUserFolders(const State& state) {
    QString problem;
    const QString lists = Join(state.UserData, QStringLiteral("Lists"));
    const bool firstStart = !QFileInfo::exists(lists);
    if (!MakeFolder(state.UserData, &problem) || !MakeFolder(state.UserConfig, &problem))
        return problem;
    const QString shared = state.Place.SharedFolder;
    if (!(firstStart ? Seed(Join(shared, QStringLiteral("Lists")), lists, &problem) : MakeFolder(lists, &problem)))
        return problem;
    Seed(Join(shared, QStringLiteral("Reports")), Join(state.UserData, QStringLiteral("Reports")), &problem);
    return problem;
}

// The database is made and rewritten by SQLite, which also needs the folder for its journal file.
QString DatabaseProblem() {
    QString reason;
    const QString database = DataFolder::DatabasePath();
    if (!DataFolder::CanWrite(database, &reason) ||
        !DataFolder::CanWrite(Join(QFileInfo(database).path(), QStringLiteral("DB.sqlite-journal")), &reason))
        return FolderProblem(QFileInfo(database).path(), reason);
    return {};
}

} // namespace

namespace DataFolder {

Place Decide(const Facts& facts, const QString& executableFolder) {
    if (facts.DataBesideExecutable && facts.DataBesideWritable)
        return {Install::Portable, {}};
    // A portable folder that only the administrator may change is shared like a system package: each user keeps
    // a private copy of the data, seeded from it.
    if (facts.DataBesideExecutable)
        return {Install::Installed, Join(executableFolder, QStringLiteral("Data"))};
    if (facts.SharedFolder)
        return {Install::Installed, QDir::cleanPath(Join(executableFolder, QStringLiteral("../share/tomelog")))};
    // A build tree or a bare executable: the start folder rules, as it always did.
    return {Install::Portable, {}};
}

Facts Look(const QString& executableFolder) {
    const QFileInfo data(Join(executableFolder, QStringLiteral("Data")));
    Facts facts;
    facts.DataBesideExecutable = data.isDir();
    facts.DataBesideWritable = facts.DataBesideExecutable && data.isWritable();
    facts.SharedFolder = QFileInfo(Join(executableFolder, QStringLiteral("../share/tomelog"))).isDir();
    return facts;
}

void MoveToDataFolder() {
    State& state = Current();
    state.Problem.clear();
    state.Place = Decide(Look(ExecutableFolder()), ExecutableFolder());
    if (!Installed()) {
        // A missing Data folder is normal for a portable copy started elsewhere, so the result is not checked.
        QDir::setCurrent(QDir::currentPath() + QStringLiteral("/Data/"));
    } else {
        state.UserData = UserHome(state.DataHome, QStandardPaths::GenericDataLocation);
        state.UserConfig = UserHome(state.ConfigHome, QStandardPaths::GenericConfigLocation);
        state.Problem = PrepareUserFolders(state);
        if (!state.Problem.isEmpty())
            return;
        QDir::setCurrent(state.UserData);
    }
    state.Problem = DatabaseProblem();
}

Install Kind() {
    return Current().Place.Kind;
}

QString Problem() {
    return Current().Problem;
}

bool CanWrite(const QString& path, QString* reason) {
    const QFileInfo file(path);
    const QFileInfo folder(file.path());
    QString why;
    if (!folder.isDir())
        why = QStringLiteral("папки «%1» нет").arg(Native(folder.filePath()));
    else if (file.exists() && file.isDir())
        why = QStringLiteral("на месте файла «%1» лежит папка").arg(Native(path));
    else if (file.exists() && !file.isWritable())
        why = QStringLiteral("файл «%1» защищён от записи").arg(Native(path));
    else if (!file.exists() && !folder.isWritable())
        why = QStringLiteral("в папку «%1» нельзя записывать").arg(Native(folder.filePath()));
    if (reason)
        *reason = why;
    return why.isEmpty();
}

QString WorkingFolder() {
    // Until the user's folder is ready nothing may follow the start folder: no database, no list is made there.
    return Installed() ? Current().UserData : QDir::currentPath();
}

QString DatabasePath() {
    return Join(WorkingFolder(), QStringLiteral("DB.sqlite"));
}

QString ListsFolder() {
    return Join(WorkingFolder(), QStringLiteral("Lists/"));
}

QString NewListsFolder() {
    if (Installed())
        return ListsFolder();
    return Join(ExecutableFolder(), QStringLiteral("Data/Lists/"));
}

QString HelpPath(const QString& file) {
    if (Installed())
        return Join(Current().Place.SharedFolder, file);
    return BesideWorkingFolder(file);
}

QString LogPath() {
    if (Installed())
        return Join(WorkingFolder(), QStringLiteral("log.txt"));
    return BesideWorkingFolder(QStringLiteral("log.txt"));
}

QString ConfigPath() {
    if (Installed())
        return Join(Current().UserConfig, QStringLiteral("config.ini"));
    return Join(ExecutableFolder(), QStringLiteral("Data/config.ini"));
}

QString ExecutableFolder() {
    const QString& folder = Current().ExecutableFolder;
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void SetExecutableFolderForTests(const QString& folder) {
    Current().ExecutableFolder = folder;
    Current().Place = {};
    Current().Problem.clear();
}

void SetUserFoldersForTests(const QString& dataHome, const QString& configHome) {
    State& state = Current();
    state.DataHome = dataHome;
    state.ConfigHome = configHome;
    state.Place = {};
    state.UserData.clear();
    state.UserConfig.clear();
    state.Problem.clear();
}

} // namespace DataFolder
