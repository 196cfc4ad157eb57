// Every window fits the screen a player has: a 1,366 by 768 laptop at the
// default font, and a 1,600 by 1,000 screen with the font one and a half
// times as large (a screen of 144 dots per inch, as QT_FONT_DPI=144 gives;
// CTest runs this test on such a screen as well).
// A window's smallest size and the size it opens at leave room for the title
// bar and the desktop's panel.
#include "ui/every_window.h"

#include <QScreen>
#include <optional>

namespace hiltmark::ui::test {
namespace {

constexpr int frameWidth = 16;  // the window's border, both sides
constexpr int frameHeight = 80; // title bar, border and the desktop's panel

// The screen the test runs on, when it is one of the two.
std::optional<QSize> targetScreen() {
    const QScreen* screen = QApplication::primaryScreen();
    const QSize size = screen->size();
    const double dpi = screen->logicalDotsPerInch();
    if (size == QSize(1366, 768) && dpi < 120) {
        return size;
    }
    if (size == QSize(1600, 1000) && dpi >= 144) {
        return size;
    }
    return std::nullopt;
}

std::string sizeText(const QSize& size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

using WindowSizesTest = EveryWindowTest;

TEST_F(WindowSizesTest, EveryWindowFitsTheScreenAtItsFont) {
    const std::optional<QSize> target = targetScreen();
    if (!target) {
        GTEST_SKIP() << "runs on the screens CTest's WindowSizesTest entries give";
    }
    const QSize screen = *target;
    const QSize room(screen.width() - frameWidth, screen.height() - frameHeight);
    forEveryWindow([&room](QWidget& window, const char* which) {
        const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
        EXPECT_TRUE(smallest.width() <= room.width() && smallest.height() <= room.height())
            << which << ": at least " << sizeText(smallest) << ", room for " << sizeText(room);
        EXPECT_TRUE(window.width() <= room.width() && window.height() <= room.height())
            << which << ": opens at " << sizeText(window.size()) << ", room for " << sizeText(room);
    });
}

} // namespace
} // namespace hiltmark::ui::test
