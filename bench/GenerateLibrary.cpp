// Writes a large library database for benchmarks and for looking at the program with realistic data.
#include "LibraryGenerator.h"
#include "storage/TomeError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Generates a Tomelog library database."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("database file to create"));
    const QCommandLineOption authors(QStringLiteral("authors"), QStringLiteral("number of authors"), u"n"_s,
                                     u"20000"_s);
    const QCommandLineOption books(QStringLiteral("books"), QStringLiteral("number of books"), u"n"_s, u"100000"_s);
    const QCommandLineOption journal(QStringLiteral("journal"), QStringLiteral("journal entries"), u"n"_s, u"100000"_s);
    const QCommandLineOption plans(QStringLiteral("plans"), QStringLiteral("plans"), u"n"_s, u"20000"_s);
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("replace an existing file"));
    parser.addOptions({authors, books, journal, plans, force});
    parser.process(app);
    // Anything but exactly one positional argument shows the help and exits with status 2.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString path = parser.positionalArguments().first();
    // An existing file is refused unless --force is given; with --force it is removed before
    // generation starts.
    if (QFile::exists(path)) {
        if (!parser.isSet(force)) {
            std::fprintf(stderr, "%s exists; use --force to replace it\n", qPrintable(path));
            return 2;
        }
        QFile::remove(path);
    }
    LibrarySize size;
    // Non-numeric option text converts to 0 through toInt, so such a count silently becomes zero.
    size.Authors = parser.value(authors).toInt();
    size.Books = parser.value(books).toInt();
    size.Journal = parser.value(journal).toInt();
    size.Plans = parser.value(plans).toInt();
    // Only ETomeError is caught here: its message goes to stderr and the program exits with 1.
    try {
        GenerateLibrary(path, size);
    } catch (const ETomeError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    // The summary prints the requested counts as read from the options.
    std::printf("%s: %d authors, %d books, %d journal entries, up to %d plans\n", qPrintable(path), size.Authors,
                size.Books, size.Journal, size.Plans);
    return 0;
}
