#pragma once

#include <QIcon>
#include <QPixmap>

namespace hiltmark::ui {

// The program icon (icon 128): drawn in code, so no binary artwork is kept.
QIcon programIcon();

// The About box's banner (bitmap 146): 360 x 70, grey ground, a small sword at
// the left, "Veldor's" over "Hiltmark" in gold lettering with a dark shadow.
QPixmap bannerPixmap();

} // namespace hiltmark::ui
