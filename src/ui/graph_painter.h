#pragma once

#include "tools/career_graph.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QWidget;

namespace hiltmark::ui {

// Paints the items a graph's layout gave, in their order, in whole pixels
// with the painter's font.
void paintGraphItems(QPainter& painter, const std::vector<GraphItem>& items);

// A white picture of the widget's size less the bottom band, at the screen's
// pixel density and with the widget's font resolution, painted by paint.
QImage graphImageOf(const QWidget& widget, int bandHeight,
                    const std::function<void(QPainter&)>& paint);

// "Save image...": asks for a file name (initialName offered) and writes the
// picture there as a PNG; a failed write is reported.
void saveGraphImage(QWidget* parent, const QImage& image, const QString& initialName);

} // namespace hiltmark::ui
