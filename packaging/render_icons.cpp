// Writes the program icon, as the window uses it, into an icon theme folder:
// <folder>/<n>x<n>/apps/<name>.png for every size the icon is drawn at; or,
// with --ico, into one Windows icon file holding every size.
// Usage: hiltmark_render_icons <folder> <name>
//        hiltmark_render_icons --ico <file.ico>
#include "ui/artwork.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <vector>

namespace {

void appendLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// An .ico file: a directory of the images, then each image as PNG, which
// Windows reads in icons of any size.
QByteArray icoFile(const std::vector<QPixmap>& pixmaps) {
    std::vector<QByteArray> images;
    for (const QPixmap& pixmap : pixmaps) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixmap.save(&buffer, "PNG");
        images.push_back(png);
    }
    QByteArray out;
    appendLittleEndian(out, 0, 2); // reserved
    appendLittleEndian(out, 1, 2); // an icon, not a cursor
    appendLittleEndian(out, static_cast<quint32>(images.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 256 is written as 0 in the one byte of each side.
        appendLittleEndian(out, static_cast<quint32>(pixmaps[i].width()) & 0xFF, 1);
        appendLittleEndian(out, static_cast<quint32>(pixmaps[i].height()) & 0xFF, 1);
        appendLittleEndian(out, 0, 1);  // no palette
        appendLittleEndian(out, 0, 1);  // reserved
        appendLittleEndian(out, 1, 2);  // planes
        appendLittleEndian(out, 32, 2); // bits per pixel
        appendLittleEndian(out, static_cast<quint32>(images[i].size()), 4);
        appendLittleEndian(out, offset, 4);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images) {
        out.append(image);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <name>, or %s --ico <file.ico>\n",
                     argc > 0 ? argv[0] : "render_icons", argc > 0 ? argv[0] : "render_icons");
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
    std::vector<QPixmap> pixmaps;
    for (const QSize size : icon.availableSizes()) {
        const QPixmap pixmap = icon.pixmap(size, 1.0);
        if (pixmap.size() != size) {
            std::fprintf(stderr, "the icon gave %dx%d for %dx%d\n", pixmap.width(), pixmap.height(),
                         size.width(), size.height());
            return 1;
        }
        pixmaps.push_back(pixmap);
    }

    if (folder == QStringLiteral("--ico")) {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(icoFile(pixmaps)) < 0 || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
        return 0;
    }
    for (const QPixmap& pixmap : pixmaps) {
        const QSize size = pixmap.size();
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
