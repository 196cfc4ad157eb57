/*
 * Measures a career graph's texts in the window's font, fixes the window at the size they need,
 * and draws the graph. The constructor fills m_data and m_room once; painting, the axis origin and
 * the saved image all work from them, so the screen and the PNG share one geometry. Both pictures
 * go through paintGraph, which reads the check box afresh at each call.
 */
#include "ui/career_graph_dialog.h"

#include "ui_career_graph_dialog.h"

#include "ui/artwork.h"
#include "ui/data_text.h"
#include "ui/graph_painter.h"

#include <QPainter>

#include <algorithm>

namespace hiltmark::ui {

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
    // Horizontal measures come first: careerClientArea and careerOrigin take m_room, so these must
    // be in place before the two are asked for the window's width and the axis position.
    m_room.fontHeight = metrics.height();
    m_room.valueLabelWidth = metrics.horizontalAdvance(
        fromDataText(careerWidestValueLabel(m_data.current, m_data.reference)));
    // The widest single letter counts, not the sum: widths of 9, 8 and 11 give 11.
    m_room.captionWidth = 0;
    for (const char* letter : {"D", "P", "M"}) {
        m_room.captionWidth =
            std::max(m_room.captionWidth, metrics.horizontalAdvance(QString::fromLatin1(letter)));
    }
    const int width = std::max(careerClientArea(m_room).right, minimumSizeHint().width());
    // Titles wrap in the space right of the axes: a window 600 wide with its origin at x = 50
    // leaves 548. The great height lets a long title take as many lines as it needs.
    const QRect titleBox(0, 0, width - 2 - careerOrigin({0, 0, width, 0}, m_room).x, 100000);
    auto drawnHeight = [&](const std::string& text) {
        return metrics.boundingRect(titleBox, Qt::AlignLeft | Qt::TextWordWrap, fromDataText(text))
            .height();
    };
    // The band holds the row of controls above the layout's bottom margin,
    // with a pixel or two to spare below its edge.
    m_room.bandHeight = careerBandHeight(m_ui->bandLayout->sizeHint().height() +
                                         layout()->contentsMargins().bottom() + 2);
    m_room.titleHeight = drawnHeight(m_data.title);
    m_room.referenceTitleHeight = drawnHeight(careerReferenceTitle(m_data.referenceLabel));
    // The height comes last, as it depends on the band and title heights set just above.
    setFixedSize(width, careerClientArea(m_room).bottom);
    connect(m_ui->suppressCheck, &QCheckBox::clicked, this, [this] { update(); });
    connect(m_ui->saveImageButton, &QPushButton::clicked, this, [this] { saveImage(); });
    m_ui->closeButton->setFocus();
}

// Defaulted here because unique_ptr needs the complete form class to delete it.
CareerGraphDialog::~CareerGraphDialog() = default;

void CareerGraphDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    paintGraph(painter);
}

GraphPoint CareerGraphDialog::origin() const {
    return careerOrigin({0, 0, width(), height()}, m_room);
}

void CareerGraphDialog::paintGraph(QPainter& painter) const {
    painter.setFont(font());
    const GraphRect client{0, 0, width(), height()};
    paintGraphItems(painter,
                    careerGraphItems(m_data, m_ui->suppressCheck->isChecked(), client, m_room));
}

QImage CareerGraphDialog::graphImage() const {
    return graphImageOf(*this, m_room.bandHeight, [this](QPainter& p) { paintGraph(p); });
}

void CareerGraphDialog::saveImage() {
    saveGraphImage(this, graphImage(), QStringLiteral("career.png"));
}

} // namespace hiltmark::ui
