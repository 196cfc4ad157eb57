// Writes the program icon, as the window uses it, into an icon theme folder:
// <folder>/<n>x<n>/apps/<name>.png for every size the icon is drawn at.
// Usage: hiltmark_render_icons <folder> <name>
#include "ui/artwork.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <name>\n", argc > 0 ? argv[0] : "render_icons");
        return 2;
    }
    // Drawing needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    const QIcon icon = hiltmark::ui::programIcon();
    for (const QSize size : icon.availableSizes()) {
        const QPixmap pixmap = icon.pixmap(size, 1.0);
        if (pixmap.size() != size) {
            std::fprintf(stderr, "the icon gave %dx%d for %dx%d\n", pixmap.width(), pixmap.height(),
                         size.width(), size.height());
            return 1;
        }
        const QString dir =
            QStringLiteral("%1/%2x%3/apps").arg(folder).arg(size.width()).arg(size.height());
        const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
        if (!QDir().mkpath(dir) || !pixmap.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
