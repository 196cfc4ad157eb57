#pragma once

#include <QSize>

class QWidget;

namespace hiltmark::ui {

// What a window may take of the screen it is on: the available area less
// the title bar, the border and the desktop's panel.
QSize screenRoom(const QWidget* window);

// Lets a tall or wide window fit a small screen, or a large font: the items of
// the window's box layout from the one given on, but its last item (the row
// of buttons), go into
// a scroll area without a frame, which asks for the whole content's size and
// scrolls only when the window is made smaller than that. The window then
// opens at its full size where the screen has room for it, and otherwise as
// large as the screen leaves beside the title bar and the desktop's panel.
// Call it once the window's layout is built.
void scrollWhenLargerThanTheScreen(QWidget* window, int firstItem = 0);

} // namespace hiltmark::ui
