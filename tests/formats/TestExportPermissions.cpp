#include "SampleRows.h"
#include "TestRegistry.h"

#include "formats/booklist/ListDocument.h"
#include "formats/export/HtmlWriter.h"
#include "formats/export/OdsWriter.h"
#include "formats/export/ReplaceFile.h"
#include "formats/export/TextWriter.h"
#include "formats/export/XlsWriter.h"
#include "formats/export/XlsxWriter.h"
#include "formats/report/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Sets the process's umask while it lives.
class TUmask {
public:
    explicit TUmask(mode_t mask) : FOld(::umask(mask)) {}
    ~TUmask() { ::umask(FOld); }
    TUmask(const TUmask&) = delete;
    TUmask& operator=(const TUmask&) = delete;

private:
    mode_t FOld;
};

void Write(const QString& kind, const QString& path) {
    const auto rows = SampleRows::Journal(20);
    if (kind == QLatin1String("xls"))
        TXlsWriter(*rows, path).Write();
    else if (kind == QLatin1String("xlsx"))
        TXlsxWriter(*rows, path).Write();
    else if (kind == QLatin1String("ods"))
        TOdsWriter(*rows, path).Write();
    else if (kind == QLatin1String("html"))
        THtmlWriter(*rows, TReportTemplate::Default(*rows), QString(), path).Write();
    else if (kind == QLatin1String("txt"))
        TTextWriter(*rows, TReportTemplate::Default(*rows), QString(), path).Write();
    else if (kind == QLatin1String("list"))
        TListDocument::FromBooks(QStringLiteral("Список"), {{QStringLiteral("Книга"), {}, {}, {}}}).Save(path);
    else {
        // How a library that writes by name (the PDF printer) gets its file.
        TReplaceFile file(path);
        QFile temp(file.TempPath());
        QVERIFY(temp.open(QIODevice::WriteOnly));
        temp.write("%PDF-1.4\n");
        temp.close();
        file.Commit();
    }
}

// A process id that no process has now: that of one which has ended.
qint64 EndedProcessId() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished();
    return process.processId() ? process.processId() : qint64(0x7FFFFFF0);
}

} // namespace

// The files the writers leave: the permissions the user's umask gives, and no temporary file of theirs.
class TestExportPermissions : public QObject {
    Q_OBJECT
private slots:
    void fileModeFollowsUmask_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<uint>("mask");
        for (const char* kind : {"xls", "xlsx", "ods", "html", "txt", "list", "pdf"})
            for (uint mask : {022u, 027u, 077u})
                QTest::addRow("%s, umask %03o", kind, mask) << QString::fromLatin1(kind) << mask;
    }

    // A new file gets 0666 less the umask, as any file the user makes (xlsx and ods were 0600 whatever the
    // umask, a temporary file's mode).
    void fileModeFollowsUmask() {
        QFETCH(QString, kind);
        QFETCH(uint, mask);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Файл.") + kind);
        {
            const TUmask umask(mask);
            Write(kind, path);
        }
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0666u & ~mask);
    }

    void replacedFileKeepsItsMode_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"xls", "xlsx", "ods", "html", "txt", "list", "pdf"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // A file written over keeps the permissions the user gave it.
    void replacedFileKeepsItsMode() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Файл.") + kind);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        {
            const TUmask umask(077);
            Write(kind, path);
        }
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY(status.st_size > 0);
        QCOMPARE(status.st_mode & 0777, 0604u);
    }

    void staleTemporaryFilesAreRemoved_data() {
        QTest::addColumn<QString>("format");
        for (const char* format : {"xlsx", "ods"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    // Temporary files left by a process that was killed (libzip's own among them) go at the next export into
    // the folder; one of a process still running stays, as it may still be writing.
    void staleTemporaryFilesAreRemoved() {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString mark = QLatin1String(TReplaceFile::TempMark);
        const QString ended = QString::number(EndedProcessId());
        const QString running = QString::number(QCoreApplication::applicationPid());
        const QStringList stale = {QStringLiteral(".Экспорт.xlsx.") + mark + ended + QStringLiteral("-1a2b3c"),
                                   QStringLiteral(".Другой.ods.") + mark + ended + QStringLiteral("-zz.Ab12Cd")};
        const QString live = QStringLiteral(".Третий.ods.") + mark + running + QStringLiteral("-q1");
        const QString foreign = QStringLiteral(".Чужой.ods.q1w2e3");
        for (const QString& name : stale + QStringList{live, foreign}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half a file");
        }
        Write(format, dir.filePath(QStringLiteral("Новый.") + format));
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected = {live, foreign, QStringLiteral("Новый.") + format};
        expected.sort();
        QCOMPARE(left, expected);
    }
};

TOMELOG_REGISTER_TEST(TestExportPermissions)
#include "TestExportPermissions.moc"
