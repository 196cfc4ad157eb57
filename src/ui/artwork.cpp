#include "ui/artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>

namespace hiltmark::ui {

namespace {

const QColor goldLight(255, 236, 150);
const QColor goldMid(222, 176, 60);
const QColor goldDark(140, 96, 20);
const QColor steelLight(245, 247, 250);
const QColor steelMid(186, 194, 206);
const QColor steelDark(96, 104, 118);

// A sword pointing up, drawn in a unit frame: the tip at (0, 0), the pommel's
// foot at (0, 1), the guard 0.44 wide. The caller places and scales the frame.
void drawSword(QPainter& p, bool detailed) {
    p.save();
    p.setPen(Qt::NoPen);

    // Blade, lit from the left, with a darker right bevel.
    const QPolygonF blade(
        {{0.0, 0.0}, {0.055, 0.13}, {0.055, 0.67}, {-0.055, 0.67}, {-0.055, 0.13}});
    QLinearGradient bladeLight(-0.055, 0, 0.055, 0);
    bladeLight.setColorAt(0.0, steelLight);
    bladeLight.setColorAt(0.5, steelMid);
    bladeLight.setColorAt(0.51, steelDark);
    bladeLight.setColorAt(1.0, steelMid);
    p.setBrush(bladeLight);
    p.drawPolygon(blade);
    if (detailed) {
        p.setPen(QPen(QColor(70, 76, 88), 0.012));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(blade);
        // The fuller down the middle of the blade.
        p.setPen(QPen(QColor(120, 128, 142), 0.014, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.0, 0.2), QPointF(0.0, 0.63));
        p.setPen(Qt::NoPen);
    }

    // Cross guard with slightly swept ends.
    QPainterPath guard;
    guard.moveTo(-0.23, 0.655);
    guard.quadTo(-0.12, 0.685, 0.0, 0.675);
    guard.quadTo(0.12, 0.685, 0.23, 0.655);
    guard.lineTo(0.23, 0.700);
    guard.quadTo(0.12, 0.735, 0.0, 0.730);
    guard.quadTo(-0.12, 0.735, -0.23, 0.700);
    guard.closeSubpath();
    QLinearGradient guardLight(0, 0.655, 0, 0.735);
    guardLight.setColorAt(0.0, goldLight);
    guardLight.setColorAt(0.5, goldMid);
    guardLight.setColorAt(1.0, goldDark);
    p.setBrush(guardLight);
    if (detailed) {
        p.setPen(QPen(goldDark.darker(140), 0.010));
    }
    p.drawPath(guard);
    p.setPen(Qt::NoPen);

    // Grip, leather with a few wraps.
    QLinearGradient gripLight(-0.04, 0, 0.04, 0);
    gripLight.setColorAt(0.0, QColor(150, 96, 56));
    gripLight.setColorAt(1.0, QColor(78, 44, 22));
    p.setBrush(gripLight);
    p.drawRect(QRectF(-0.038, 0.730, 0.076, 0.165));
    if (detailed) {
        p.setPen(QPen(QColor(52, 28, 12), 0.010));
        for (int i = 1; i < 5; ++i) {
            const double y = 0.730 + i * 0.033;
            p.drawLine(QPointF(-0.038, y + 0.012), QPointF(0.038, y - 0.012));
        }
        p.setPen(Qt::NoPen);
    }

    // Pommel.
    QRadialGradient pommelLight(QPointF(-0.02, 0.925), 0.07);
    pommelLight.setColorAt(0.0, goldLight);
    pommelLight.setColorAt(0.6, goldMid);
    pommelLight.setColorAt(1.0, goldDark);
    p.setBrush(pommelLight);
    if (detailed) {
        p.setPen(QPen(goldDark.darker(140), 0.010));
    }
    p.drawEllipse(QPointF(0.0, 0.94), 0.058, 0.058);
    p.restore();
}

// The heater shield behind the icon's sword, in a 128 x 128 frame.
QPainterPath shieldPath() {
    QPainterPath path;
    path.moveTo(14, 12);
    path.lineTo(114, 12);
    path.lineTo(114, 58);
    path.cubicTo(114, 92, 88, 110, 64, 122);
    path.cubicTo(40, 110, 14, 92, 14, 58);
    path.closeSubpath();
    return path;
}

QPixmap iconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 128.0, size / 128.0);

    const bool detailed = size >= 32;
    const QPainterPath shield = shieldPath();
    QLinearGradient ground(0, 12, 0, 122);
    ground.setColorAt(0.0, QColor(46, 58, 92));
    ground.setColorAt(1.0, QColor(16, 20, 38));
    p.setBrush(ground);
    p.setPen(QPen(goldMid, size >= 32 ? 6.0 : 10.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(shield);
    if (detailed) {
        p.setPen(QPen(goldDark, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shield);
    }

    // The sword stands on the shield's centre line, tip up, from 18 to 114.
    p.translate(64, 17);
    // Small icons get a broader sword so that it still reads as one.
    p.scale(detailed ? 96 : 150, 96);
    drawSword(p, detailed);
    return pixmap;
}

void drawGoldText(QPainter& p, const QString& text, const QFont& font, QPointF baseline) {
    QPainterPath path;
    path.addText(baseline, font, text);
    const QRectF box = path.boundingRect();

    // A dark shadow down and to the right, then the gold letters over it.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 24, 20, 200));
    p.drawPath(path.translated(2.0, 2.0));
    QLinearGradient gold(0, box.top(), 0, box.bottom());
    gold.setColorAt(0.0, goldLight);
    gold.setColorAt(0.45, goldMid);
    gold.setColorAt(0.55, QColor(196, 146, 40));
    gold.setColorAt(1.0, QColor(250, 214, 110));
    p.setBrush(gold);
    p.setPen(QPen(goldDark, 0.8));
    p.drawPath(path);
    p.restore();
}

} // namespace

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(iconPixmap(size));
    }
    return icon;
}

QPixmap bannerPixmap() {
    const int width = 360;
    const int height = 70;
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(192, 192, 192));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Grey ground with a soft light from above and a thin bevel.
    QLinearGradient ground(0, 0, 0, height);
    ground.setColorAt(0.0, QColor(212, 212, 212));
    ground.setColorAt(1.0, QColor(168, 168, 168));
    p.fillRect(pixmap.rect(), ground);
    p.setPen(QColor(236, 236, 236));
    p.drawLine(0, 0, width - 1, 0);
    p.drawLine(0, 0, 0, height - 1);
    p.setPen(QColor(120, 120, 120));
    p.drawLine(0, height - 1, width - 1, height - 1);
    p.drawLine(width - 1, 0, width - 1, height - 1);

    // The small sword at the left, leaning with its tip to the upper right.
    p.save();
    p.translate(40, 35);
    p.rotate(40);
    p.translate(0, -32);
    // Its shadow first, so it seems to lie above the ground.
    p.save();
    p.translate(2.5, 1.5);
    p.scale(64, 64);
    p.setOpacity(0.25);
    QPainterPath silhouette;
    silhouette.addRect(QRectF(-0.06, 0.05, 0.12, 0.9));
    silhouette.addRect(QRectF(-0.23, 0.655, 0.46, 0.075));
    p.fillPath(silhouette, Qt::black);
    p.restore();
    p.scale(64, 64);
    drawSword(p, true);
    p.restore();

    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    font.setPixelSize(29);
    const QFontMetricsF metrics(font);
    const QString first = QStringLiteral("Veldor's");
    const QString second = QStringLiteral("Hiltmark");
    // The two lines stand staggered, the second indented, and the pair is
    // centred in the room right of the sword.
    const double indent = 30.0;
    const double blockWidth =
        std::max(metrics.horizontalAdvance(first), indent + metrics.horizontalAdvance(second));
    const double left = 80.0 + (width - 8.0 - 80.0 - blockWidth) / 2.0;
    drawGoldText(p, first, font, QPointF(left, 29.0));
    drawGoldText(p, second, font, QPointF(left + indent, 61.0));
    return pixmap;
}

} // namespace hiltmark::ui
