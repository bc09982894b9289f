// Build tool: draws the program's SVG icon as PNG files of the sizes a desktop's icon theme asks for.
// Usage: IconRender ICON.svg OUTPUT_FOLDER SIZE... -> OUTPUT_FOLDER/SIZExSIZE.png
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name, icon, folder and at least one size make four arguments. Usage errors exit
    // with 2 and read or write errors exit with 1.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: IconRender ICON.svg OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "IconRender: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    for (const QString& text : args.mid(3)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        // A bad size stops the run, but files already written for earlier sizes stay.
        if (!ok || size <= 0 || size > 4096) {
            std::fprintf(stderr, "IconRender: bad size %s\n", qPrintable(text));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared to transparent first.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a target rectangle, the SVG is scaled to fill the whole image.
        svg.render(&painter);
        painter.end();
        // The size fills both %2 places, so 48 gives OUTPUT_FOLDER/48x48.png.
        const QString file = QStringLiteral("%1/%2x%2.png").arg(args[2]).arg(size);
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "IconRender: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
