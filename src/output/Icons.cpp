#include "output/Icons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

// The resource lives in a static library, whose object file the linker drops unless something refers to
// it; this call is that reference. It must stand outside any namespace, as the generated function does.
static void InitIconResources() {
    Q_INIT_RESOURCE(Icons);
}

namespace {

const QString IconFolder = QStringLiteral(":/icons/");

void EnsureResources() {
    static const bool registered = [] {
        InitIconResources();
        return true;
    }();
    Q_UNUSED(registered);
}

QString PathOf(const QString& name) {
    return IconFolder + name + QStringLiteral(".svg");
}

// Paints the SVG at whatever size is asked for; disabled and selected looks come from the style, as they
// do for the toolkit's own icons.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(const QString& path) : FPath(path), FRenderer(path) {}

    QIconEngine* clone() const override { return new SvgIconEngine(FPath); }
    QString key() const override { return QStringLiteral("TomelogSvg"); }
    bool isNull() override { return !FRenderer.isValid(); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap image = pixmap(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (size.isEmpty() || !FRenderer.isValid()) {
            return QPixmap();
        }
        const QString cacheKey = QStringLiteral("tomelog-icon:%1:%2x%3:%4:%5")
                                     .arg(FPath)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(int(mode))
                                     .arg(int(state));
        QPixmap result;
        if (!QPixmapCache::find(cacheKey, &result)) {
            result = Styled(Render(size), mode);
            QPixmapCache::insert(cacheKey, result);
        }
        return result;
    }

private:
    // The drawings are square; a non-square request gets the drawing centred.
    QPixmap Render(const QSize& size) {
        QPixmap image(size);
        image.fill(Qt::transparent);
        const int side = qMin(size.width(), size.height());
        QPainter painter(&image);
        FRenderer.render(&painter, QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side));
        return image;
    }

    static QPixmap Styled(const QPixmap& image, QIcon::Mode mode) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (mode == QIcon::Normal || app == nullptr) {
            return image;
        }
        QStyleOption option;
        option.palette = QApplication::palette();
        const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, image, &option);
        return styled.isNull() ? image : styled;
    }

    QString FPath;
    QSvgRenderer FRenderer;
};

} // namespace

namespace Icons {

QIcon Get(const QString& name) {
    EnsureResources();
    // A name is a plain file name; anything with a path in it would reach outside the icon folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !QFile::exists(PathOf(name))) {
        return QIcon();
    }
    return QIcon(new SvgIconEngine(PathOf(name)));
}

QStringList Names() {
    EnsureResources();
    QStringList names;
    const QStringList files = QDir(IconFolder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        names << QFileInfo(file).completeBaseName();
    }
    return names;
}

} // namespace Icons
