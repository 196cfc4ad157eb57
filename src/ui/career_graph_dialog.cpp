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
    // The picture's offsets are fixed pixels, so the window keeps its size.
    const GraphRect area = careerClientArea(fontMetrics().height());
    setFixedSize(std::max(area.right, minimumSizeHint().width()), area.bottom);
    m_data.current = current;
    m_data.reference = reference.careerDpm;
    m_data.referenceLabel = reference.label;
    m_data.title = careerTitle(toDataText(primaryName), toDataText(offName), toDataText(hasteName));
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
    painter.setFont(font());
    const GraphRect client{0, 0, width(), height()};
    paintGraphItems(painter, careerGraphItems(m_data, m_ui->suppressCheck->isChecked(), client,
                                              painter.fontMetrics().height()));
}

QImage CareerGraphDialog::graphImage() const {
    return graphImageOf(*this, careerBandHeight, [this](QPainter& p) { paintGraph(p); });
}

void CareerGraphDialog::saveImage() {
    saveGraphImage(this, graphImage(), QStringLiteral("career.png"));
}

} // namespace hiltmark::ui
