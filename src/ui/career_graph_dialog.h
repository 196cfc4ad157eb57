#pragma once

#include "engine/reference.h"
#include "tools/career_graph.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class QPainter;
class QPaintEvent;

namespace Ui {
class CareerGraphDialog;
}

namespace hiltmark::ui {

// "Damage Per Minute from Level 1 to 60" (template 133): the current choices'
// career series drawn over the reference's. It takes its data once, when it is
// built, and changes nothing; check box 1092 leaves the reference out, and
// "Save image..." writes the picture as a PNG.
class CareerGraphDialog : public QDialog {
    Q_OBJECT
public:
    // The names are the selectors' texts ("-- None --" and empty ones are left
    // out of the title).
    CareerGraphDialog(const CareerSeries& current, const ReferenceConfig& reference,
                      const QString& primaryName, const QString& offName, const QString& hasteName,
                      QWidget* parent = nullptr);
    ~CareerGraphDialog() override;

    const CareerGraphData& data() const { return m_data; }
    // Where the axes meet in the client area: further right when the font's
    // value labels are wide, higher when the band below is tall.
    GraphPoint origin() const;

    // The picture above the bottom band at the screen's pixel density.
    QImage graphImage() const;
    // Asks for a file name and writes graphImage there as a PNG; a failed
    // write is reported.
    void saveImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintGraph(QPainter& painter) const;

    std::unique_ptr<::Ui::CareerGraphDialog> m_ui;
    CareerGraphData m_data;
    CareerFontRoom m_room;
};

} // namespace hiltmark::ui
