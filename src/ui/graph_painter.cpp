/*
 * Draws a graph's laid-out items with a QPainter, builds off-screen pictures of a widget and saves
 * such a picture as a PNG. paintGraphItems works on the painter it is handed and does not care
 * whether a screen or an image lies behind it. graphImageOf supplies a painter on a fresh image
 * and leaves the drawing to its callback, and saveGraphImage takes a finished image. No state is
 * kept between calls.
 */
#include "ui/graph_painter.h"

#include "data/safe_write.h"
#include "ui/data_text.h"
#include "ui/platform/prompter.h"

#include <QBuffer>
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QWidget>

#include <string_view>
#include <variant>

namespace hiltmark::ui {

namespace {

QColor colourOf(const Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QPen penOf(const GraphPen& pen) {
    QPen out(colourOf(pen.colour), pen.width, pen.dotted ? Qt::DotLine : Qt::SolidLine);
    // A flat cap on a wide pen would leave square ends and visible notches where the segments of a
    // polyline meet, hence round caps and joins.
    if (pen.width > 1) {
        out.setCapStyle(Qt::RoundCap);
        out.setJoinStyle(Qt::RoundJoin);
    } else {
        // A thin line ends just before its end point, so a tick drawn to the
        // axis stops short of it.
        out.setCapStyle(Qt::FlatCap);
    }
    return out;
}

// Right and bottom are exclusive: left 10 and right 30 give a width of 20, which covers the
// columns 10 to 29.
QRect rectOf(const GraphRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Merges several lambdas into one callable, so that std::visit picks the handler by the type the
// variant holds. An item type that no lambda accepts fails to compile.
template <typename... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

void paintGraphItems(QPainter& painter, const std::vector<GraphItem>& items) {
    // Whole pixels, as the layout counts them; a density above 1 scales the
    // painter, so lines and text stay sharp there.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Taken once for the whole run, which holds because no handler below changes the painter's
    // font.
    const QFontMetrics metrics = painter.fontMetrics();
    for (const GraphItem& item : items) {
        std::visit(Overloaded{
                       [&](const GraphFill& fill) {
                           painter.fillRect(rectOf(fill.rect), colourOf(fill.colour));
                       },
                       [&](const GraphLine& line) {
                           painter.setPen(penOf(line.pen));
                           painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
                       },
                       [&](const GraphPolyline& polyline) {
                           QPolygon points;
                           points.reserve(static_cast<qsizetype>(polyline.points.size()));
                           for (const GraphPoint& p : polyline.points) {
                               points << QPoint(p.x, p.y);
                           }
                           painter.setPen(penOf(polyline.pen));
                           painter.drawPolyline(points);
                       },
                       [&](const GraphText& text) {
                           // The width is measured on the converted string, the one that is drawn,
                           // since textLeft works out the left edge from it.
                           const QString shown = fromDataText(text.text);
                           const int left = textLeft(text, metrics.horizontalAdvance(shown));
                           painter.setPen(colourOf(text.ink));
                           // This form of drawText takes the baseline, not the top edge: a top of
                           // 40 with an ascent of 11 draws at 51.
                           painter.drawText(left, text.top + metrics.ascent(), shown);
                       },
                       [&](const GraphTextBox& box) {
                           painter.setPen(colourOf(box.ink));
                           // Given a rectangle, drawText starts at its top, so no ascent is added.
                           // Text wraps at the box's width and may run past its bottom edge.
                           painter.drawText(rectOf(box.box),
                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap |
                                                Qt::TextDontClip,
                                            fromDataText(box.text));
                       },
                   },
                   item);
    }
}

// The callback draws in the widget's own coordinates. A widget of 400 by 300 with a band of 40 at
// density 1.5 gives a drawing area of 400 by 260 on an image of 600 by 390 pixels.
QImage graphImageOf(const QWidget& widget, int bandHeight,
                    const std::function<void(QPainter&)>& paint) {
    const qreal density = widget.devicePixelRatioF();
    const QSize size(widget.width(), widget.height() - bandHeight);
    QImage image(size * density, QImage::Format_RGB32);
    image.setDevicePixelRatio(density);
    // Fonts given in points come out the size they have on the screen.
    image.setDotsPerMeterX(qRound(widget.logicalDpiX() / 0.0254));
    // An inch is 0.0254 m, so 96 dots per inch become 3780 per metre.
    image.setDotsPerMeterY(qRound(widget.logicalDpiY() / 0.0254));
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

void saveGraphImage(QWidget* parent, const QImage& image, const QString& initialName) {
    FileRequest request;
    request.title = QStringLiteral("Save image");
    request.filter = QStringLiteral("PNG images (*.png)|*.png");
    request.defaultExtension = QStringLiteral("png");
    request.initialName = initialName;
    request.confirmOverwrite = true;
    const std::optional<QString> chosen = prompter().saveFile(parent, request);
    if (!chosen) {
        return;
    }
    // Encoding goes to memory first, so a failure there ends the save before the chosen file is
    // touched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        showMessage(parent, QStringLiteral("The picture could not be encoded for %1.").arg(*chosen),
                    MessageIcon::Warning);
        return;
    }
    // The length is passed explicitly because PNG data contains zero bytes. The view points into
    // png, which outlives the call.
    const WriteResult result = writeFileAtomically(
        toPathText(*chosen),
        std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    if (!result) {
        showMessage(parent, fromPathText(result.error), MessageIcon::Warning);
    }
}

} // namespace hiltmark::ui
