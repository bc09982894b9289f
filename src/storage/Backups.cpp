#include "storage/Backups.h"

#include "storage/BackupCheck.h"
#include "storage/BackupCopy.h"
#include "storage/Connection.h"
#include "storage/SystemErrorText.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Beside the copies: the name of the last one and the state of the database file it was made from.
const QString SignatureFile = QStringLiteral(".last");
const QString PartSuffix = QStringLiteral(".part");
const QString RestoringSuffix = QStringLiteral(".restoring");

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

void Rename(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw EBackupError(QStringLiteral("Файл «%1» не переименован в «%2»: %3")
                               .arg(Shown(from), Shown(to), SystemErrorText::Errno(errno)));
}

} // namespace

TBackups::TBackups(TConnection& db, TBackupCheck* check)
    : FDb(db), FCheck(check), FClock([] { return QDateTime::currentDateTime(); }) {}

void TBackups::WaitForCheck() const {
    if (FCheck)
        FCheck->Wait();
}

QString TBackups::FolderOf(const QString& databasePath) {
    return QFileInfo(databasePath).absolutePath() + QStringLiteral("/Backups");
}

QString TBackups::DatabasePath() const {
    return QFileInfo(FDb.DatabaseName()).absoluteFilePath();
}

QString TBackups::Folder() const {
    return FolderOf(DatabasePath());
}

QList<TBackupEntry> TBackups::List() const {
    return ListIn(Folder());
}

QList<TBackupEntry> TBackups::ListIn(const QString& folder) {
    QList<TBackupEntry> entries;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files);
    for (const QFileInfo& file : files)
        if (auto entry = TBackupEntry::Parse(file))
            entries << *entry;
    // Copies of the same second (a suffix tells them apart) keep the order they were written in.
    std::stable_sort(entries.begin(), entries.end(), [](const TBackupEntry& a, const TBackupEntry& b) {
        if (a.Time != b.Time)
            return a.Time > b.Time;
        return QFileInfo(a.Path).lastModified() > QFileInfo(b.Path).lastModified();
    });
    return entries;
}

void TBackups::EnsureFolder() const {
    const QString folder = Folder();
    if (!QDir().mkpath(folder))
        throw EBackupError(QStringLiteral("Папка резервных копий «%1» не создана: %2")
                               .arg(Shown(folder), SystemErrorText::Errno(errno)));
}

QString TBackups::FreeName(const QString& reason) const {
    const QDateTime now = FClock();
    const QDir folder(Folder());
    QString path = folder.filePath(TBackupEntry::FileName(now, reason));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(path + PartSuffix); ++n)
        path = folder.filePath(TBackupEntry::FileName(now, QStringLiteral("%1 (%2)").arg(reason).arg(n)));
    return path;
}

QString TBackups::Make(const QString& reason, int keep) {
    return Begin(reason, keep, false);
}

QString TBackups::Start(const QString& reason, int keep) {
    return Begin(reason, keep, FCheck != nullptr);
}

QString TBackups::Begin(const QString& reason, int keep, bool inBackground) {
    // The running check first: its copy is not yet a leftover, and its note tells whether this one is needed.
    WaitForCheck();
    EnsureFolder();
    RemoveLeftovers();
    const QString path = FreeName(reason);
    // Written under another name and renamed when whole and checked, so that a copy in the list is always sound.
    TFinish finish{path + PartSuffix, path, Folder(), keep, QString(), FBeforeCheck};
    BackupCopy::Copy(FDb.Handle(), finish.Part, {}, BackupCopy::Flush::Later);
    // Taken now: the bulk change that asked for the copy starts as soon as this returns.
    finish.Signature = Signature();
    if (inBackground) {
        FCheck->Start(path, [finish] { return Finish(finish); });
        return path;
    }
    if (const QString problem = Finish(finish); !problem.isEmpty())
        throw EBackupError(problem);
    return path;
}

QString TBackups::Finish(const TFinish& finish) {
    try {
        if (finish.BeforeCheck)
            finish.BeforeCheck(finish.Part);
        BackupCopy::SyncFile(finish.Part);
        if (const QString problem = BackupCopy::Check(finish.Part); !problem.isEmpty())
            throw EBackupError(
                QStringLiteral("Резервная копия «%1» не прошла проверку: %2").arg(Shown(finish.Path), problem));
        Rename(finish.Part, finish.Path);
        BackupCopy::SyncFolder(finish.Folder);
    } catch (const EBackupError& e) {
        QFile::remove(finish.Part);
        return e.message();
    }
    WriteSignature(finish.Folder, finish.Path, finish.Signature);
    Rotate(finish.Folder, finish.Keep, finish.Path);
    return {};
}

QString TBackups::MakeIfChanged(const QString& reason, int keep) {
    // A copy still under check has written no note yet: its outcome decides.
    WaitForCheck();
    return Unchanged() ? QString() : Start(reason, keep);
}

QString TBackups::MakeDaily(int keep) {
    WaitForCheck();
    RemoveStaged();
    if (keep <= 0)
        return {};
    const QDate today = FClock().date();
    const QList<TBackupEntry> entries = List();
    if (std::any_of(entries.begin(), entries.end(), [&](const TBackupEntry& e) { return e.Time.date() == today; }))
        return {};
    return MakeIfChanged(Daily(), keep);
}

QString TBackups::Signature() const {
    // Work not yet committed, or pages still in a write-ahead log, are not in the file: call it changed.
    const QString path = DatabasePath();
    if (FDb.Connected() && FDb.InTransaction())
        return {};
    if (QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-journal")))
        return {};
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // SQLite counts every committed change in the header; size and the time of the last write down to the
    // nanosecond catch a file replaced or written by a program that keeps no such count.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(100);
    if (header.size() < 28)
        return {};
    return QStringLiteral("%1 %2 %3.%4 %5")
        .arg(QString::fromLatin1(header.mid(24, 4).toHex()))
        .arg(qint64(info.st_size))
        .arg(qint64(info.st_mtim.tv_sec))
        .arg(qint64(info.st_mtim.tv_nsec))
        .arg(quint64(info.st_ino));
}

void TBackups::WriteSignature(const QString& folder, const QString& copyPath, const QString& signature) {
    const QString note = QDir(folder).filePath(SignatureFile);
    QSaveFile file(note);
    // Without the note the next copy is simply made again: nothing to report.
    if (signature.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        QFile::remove(note);
        return;
    }
    file.write((QFileInfo(copyPath).fileName() + QLatin1Char('\n') + signature + QLatin1Char('\n')).toUtf8());
    if (!file.commit())
        QFile::remove(note);
}

bool TBackups::Unchanged() const {
    QFile file(QDir(Folder()).filePath(SignatureFile));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 2 || lines[0].isEmpty() || !QFileInfo::exists(QDir(Folder()).filePath(lines[0])))
        return false;
    const QString now = Signature();
    return !now.isEmpty() && now == lines[1];
}

void TBackups::Rotate(const QString& folder, int keep, const QString& made) {
    if (keep <= 0)
        return;
    // The copy just made stays whatever the clock said when it was named; the newest others fill the rest.
    const QString madePath = QFileInfo(made).absoluteFilePath();
    int kept = 1;
    for (const TBackupEntry& entry : ListIn(folder)) {
        if (entry.Path == madePath)
            continue;
        if (kept < keep)
            ++kept;
        else
            QFile::remove(entry.Path);
    }
}

void TBackups::RemoveLeftovers() const {
    // What a run killed while copying or restoring left behind; never a finished copy.
    QDir folder(Folder());
    const QStringList parts = folder.entryList({QStringLiteral("*.sqlite.part*")}, QDir::Files);
    for (const QString& name : parts)
        folder.remove(name);
}

void TBackups::RemoveStaged() const {
    const QString restoring = DatabasePath() + RestoringSuffix;
    QFile::remove(restoring);
    QFile::remove(restoring + QStringLiteral("-journal"));
}

QString TBackups::KeepFile(const QString& path) {
    const QString folder = Folder() + QStringLiteral("/Lists");
    if (!QDir().mkpath(folder))
        throw EBackupError(QStringLiteral("Папка резервных копий «%1» не создана: %2")
                               .arg(Shown(folder), SystemErrorText::Errno(errno)));
    const QString target =
        QDir(folder).filePath(FClock().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss ")) + QFileInfo(path).fileName());
    QFile::remove(target);
    QFile source(path);
    if (!source.copy(target)) {
        QFile::remove(target);
        throw EBackupError(QStringLiteral("Копия файла «%1» не сделана: %2")
                               .arg(Shown(path), SystemErrorText::FromFileError(source.errorString(), errno)));
    }
    BackupCopy::SyncFile(target);
    return target;
}

QString TBackups::Restore(const QString& path, int keep) {
    WaitForCheck();
    if (!QFileInfo(path).isFile())
        throw EBackupError(QStringLiteral("Восстановление отменено. %1").arg(BackupCopy::Check(path)));
    if (FDb.Connected() && FDb.InTransaction())
        throw EBackupError(QStringLiteral("Восстановление отменено: не закончено изменение базы данных"));
    const QString database = DatabasePath();
    if (QFileInfo::exists(database + QStringLiteral("-journal")) ||
        QFileInfo::exists(database + QStringLiteral("-wal")))
        throw EBackupError(QStringLiteral("Восстановление отменено: базу данных «%1» сейчас изменяет другая программа")
                               .arg(Shown(database)));
    EnsureFolder();
    RemoveStaged();
    // The chosen copy is staged first: the copy of the current database may rotate it out of the folder.
    const QString staged = database + RestoringSuffix;
    try {
        BackupCopy::CopyFile(path, staged);
    } catch (const EBackupError& e) {
        // A file that cannot even be copied is said to be what it is, by its own name.
        const QString problem = BackupCopy::Check(path);
        throw EBackupError(
            QStringLiteral("Восстановление отменено. %1").arg(problem.isEmpty() ? e.message() : problem));
    }
    QString saved;
    try {
        // The staged file is the copy page for page, so its check is the copy's: checked once, named as the user
        // knows it.
        if (QString problem = BackupCopy::Check(staged); !problem.isEmpty())
            throw EBackupError(QStringLiteral("Восстановление отменено. %1")
                                   .arg(problem.replace(QDir::toNativeSeparators(staged), Shown(path))));
        saved = Make(BeforeRestore(), keep);
        FDb.Close();
        Rename(staged, database);
    } catch (...) {
        QFile::remove(staged);
        if (!FDb.Connected())
            FDb.Open();
        throw;
    }
    BackupCopy::SyncFolder(QFileInfo(database).absolutePath());
    FDb.Open();
    return saved;
}
