// The program icon and the About box's banner are drawn in code; these checks
// catch a blank or misplaced drawing.
#include "ui/artwork.h"

#include <QImage>

#include <gtest/gtest.h>

namespace hiltmark::ui {
namespace {

bool isGold(QColor c) {
    return c.red() > 150 && c.green() > 100 && c.blue() < 0.7 * c.red();
}
bool isGrey(QColor c) {
    return qAbs(c.red() - c.green()) < 6 && qAbs(c.green() - c.blue()) < 6 && c.red() > 120;
}

TEST(Artwork, TheIconComesInSmallAndLargeSizes) {
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(128, 128)));
    const QImage large = icon.pixmap(128, 128).toImage();
    // Transparent corners, a dark ground and a light blade down the middle.
    EXPECT_EQ(qAlpha(large.pixel(1, 1)), 0);
    const QColor ground = large.pixelColor(30, 60);
    EXPECT_LT(ground.lightness(), 80);
    EXPECT_GT(large.pixelColor(62, 50).lightness(), 150);
}

TEST(Artwork, TheBannerIsGreyWithGoldLettering) {
    const QImage banner = bannerPixmap().toImage();
    ASSERT_EQ(banner.size(), QSize(360, 70));
    EXPECT_TRUE(isGrey(banner.pixelColor(5, 35)));
    EXPECT_TRUE(isGrey(banner.pixelColor(350, 35)));
    int goldLeft = 0;
    int goldTop = 0;
    int goldBottom = 0;
    for (int y = 0; y < banner.height(); ++y) {
        for (int x = 0; x < banner.width(); ++x) {
            if (isGold(banner.pixelColor(x, y))) {
                (x < 75 ? goldLeft : (y < 35 ? goldTop : goldBottom))++;
            }
        }
    }
    // Two lines of lettering right of the sword, whose guard is gold as well.
    EXPECT_GT(goldTop, 500);
    EXPECT_GT(goldBottom, 500);
    EXPECT_GT(goldLeft, 10);
}

} // namespace
} // namespace hiltmark::ui
