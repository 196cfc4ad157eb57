#include "ui/career_graph_dialog.h"

#include "ui_career_graph_dialog.h"

#include "data/safe_write.h"
#include "ui/artwork.h"
#include "ui/data_text.h"
#include "ui/platform/prompter.h"

#include <QBuffer>
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <string_view>
#include <variant>

namespace hiltmark::ui {

namespace {

QColor colourOf(const Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QPen penOf(const GraphPen& pen) {
    QPen out(colourOf(pen.colour), pen.width, pen.dotted ? Qt::DotLine : Qt::SolidLine);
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

QRect rectOf(const GraphRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

template <typename... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

CareerGraphDialog::CareerGraphDialog(const CareerSeries& current, const ReferenceConfig& reference,
                                     const QString& primaryName, const QString& offName,
                                     const QString& hasteName, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::CareerGraphDialog>()) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    m_data.current = current;
    m_data.reference = reference.careerDpm;
    m_data.referenceLabel = reference.label;
    m_data.title = careerTitle(toDataText(primaryName), toDataText(offName), toDataText(hasteName));

    // The picture's offsets are fixed pixels, so the window keeps its size:
    // the one of the layout, made larger only for what a large font needs.
    const QFontMetrics metrics = fontMetrics();
    const int width = std::max(careerClientArea(m_room).right, minimumSizeHint().width());
    const QRect titleBox(0, 0, width - 2 - careerOrigin({0, 0, width, 0}, m_room).x, 100000);
    auto drawnHeight = [&](const std::string& text) {
        return metrics.boundingRect(titleBox, Qt::AlignLeft | Qt::TextWordWrap, fromDataText(text))
            .height();
    };
    m_room.fontHeight = metrics.height();
    // The band holds the row of controls above the layout's bottom margin,
    // with a pixel or two to spare below its edge.
    m_room.bandHeight = careerBandHeight(m_ui->bandLayout->sizeHint().height() +
                                         layout()->contentsMargins().bottom() + 2);
    m_room.titleHeight = drawnHeight(m_data.title);
    m_room.referenceTitleHeight = drawnHeight(careerReferenceTitle(m_data.referenceLabel));
    setFixedSize(width, careerClientArea(m_room).bottom);
    connect(m_ui->suppressCheck, &QCheckBox::clicked, this, [this] { update(); });
    connect(m_ui->saveImageButton, &QPushButton::clicked, this, [this] { saveImage(); });
    m_ui->closeButton->setFocus();
}

CareerGraphDialog::~CareerGraphDialog() = default;

void CareerGraphDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    paintGraph(painter);
}

void CareerGraphDialog::paintGraph(QPainter& painter) const {
    // Whole pixels, as the layout counts them; a density above 1 scales the
    // painter, so lines and text stay sharp there.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font());
    const QFontMetrics metrics = painter.fontMetrics();
    const GraphRect client{0, 0, width(), height()};
    const std::vector<GraphItem> items =
        careerGraphItems(m_data, m_ui->suppressCheck->isChecked(), client, m_room);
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
                           const QString shown = fromDataText(text.text);
                           const int left = textLeft(text, metrics.horizontalAdvance(shown));
                           painter.setPen(colourOf(text.ink));
                           painter.drawText(left, text.top + metrics.ascent(), shown);
                       },
                       [&](const GraphTextBox& box) {
                           painter.setPen(colourOf(box.ink));
                           painter.drawText(rectOf(box.box),
                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap |
                                                Qt::TextDontClip,
                                            fromDataText(box.text));
                       },
                   },
                   item);
    }
}

QImage CareerGraphDialog::graphImage() const {
    const qreal density = devicePixelRatioF();
    const QSize size(width(), height() - m_room.bandHeight);
    QImage image(size * density, QImage::Format_RGB32);
    image.setDevicePixelRatio(density);
    // Fonts given in points come out the size they have on the screen.
    image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintGraph(painter);
    return image;
}

void CareerGraphDialog::saveImage() {
    FileRequest request;
    request.title = QStringLiteral("Save image");
    request.filter = QStringLiteral("PNG images (*.png)|*.png");
    request.defaultExtension = QStringLiteral("png");
    request.initialName = QStringLiteral("career.png");
    request.confirmOverwrite = true;
    const std::optional<QString> chosen = prompter().saveFile(this, request);
    if (!chosen) {
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!graphImage().save(&buffer, "PNG")) {
        showMessage(this, QStringLiteral("The picture could not be encoded for %1.").arg(*chosen),
                    MessageIcon::Warning);
        return;
    }
    const WriteResult result = writeFileAtomically(
        toPathText(*chosen),
        std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    if (!result) {
        showMessage(this, fromPathText(result.error), MessageIcon::Warning);
    }
}

} // namespace hiltmark::ui
