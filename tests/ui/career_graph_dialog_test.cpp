// The career graph dialog: its controls, the picture it paints, saving the
// picture, and how the main window's "Performance over career..." opens it.

#include "tools/career_graph.h"
#include "ui/career_graph_dialog.h"
#include "ui/main_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTimer>

namespace hiltmark::ui::test {
namespace {

// Level k + 1 holds top x (k + 1) / 60.
CareerSeries rising(std::int32_t top) {
    CareerSeries s{};
    for (int k = 0; k < careerLevels; ++k) {
        // Multiplying before dividing keeps the fraction until the end: with a top of 1234, level
        // 20 holds 1234 * 20 / 60 = 411, cut down from 411.33. Dividing first would give 0 at each
        // level below 60.
        s[static_cast<std::size_t>(k)] = top * (k + 1) / careerLevels;
    }
    return s;
}

ReferenceConfig referenceOf(const CareerSeries& series, const std::string& label) {
    ReferenceConfig r;
    r.careerDpm = series;
    r.label = label;
    return r;
}

// Compares for exact equality over the image's own pixels, at whatever density it was grabbed, and
// stops at the first match.
bool holdsColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// The colour at a point given in the dialog's logical pixels.
QColor colourAt(const QImage& image, int x, int y) {
    // Scales logical to image pixels: at a ratio of 2, the point (10, 20) reads the pixel (20,
    // 40). An image that has lost its ratio has to get it back before it comes here.
    return image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
}

const QColor currentColour(255, 0, 128);
const QColor referenceColour(0, 96, 160);

// Turns levels and values into points on the dialog, so that a test can look up the colour painted
// where a line should run.
class CareerGraphDialogTest : public MainWindowTest {
protected:
    // The current line reaches 1234 at level 60; the reference follows it up
    // to level 30 and then stays lower, ending at 900.
    static CareerSeries referenceBelowFrom31() {
        CareerSeries r = rising(1234);
        for (std::size_t k = 30; k < r.size(); ++k) {
            // Index 30 is level 31, the first to differ: 465 here against 637 on the current line.
            // Levels 1 to 30 keep the same values as the current series, so the two lines coincide
            // there.
            r[k] = static_cast<std::int32_t>(900 * (k + 1) / careerLevels);
        }
        return r;
    }

    // The y of a value on the dialog's scale for a level-60 top of 1234.
    static int yOf(const CareerGraphDialog& dialog, std::int32_t value) {
        // The scale is fixed here, not read from the dialog, so this fits a dialog whose current
        // line tops out at 1234 and whose reference stays below it.
        return careerValueY(dialog.origin().y, value, careerDpmPerPixel(130));
    }
    // The x of a level: 8 pixels a level right of the axis.
    static int xOf(const CareerGraphDialog& dialog, int level) {
        return dialog.origin().x + 8 * level;
    }

    static QImage picture(QWidget& dialog) { return dialog.grab().toImage(); }
};

TEST_F(CareerGraphDialogTest, OpensWithItsControlsAndTheTitleFromTheNames) {
    CareerGraphDialog dialog(rising(1234), referenceOf(rising(900), "Axe + Boots"), "Blade",
                             "-- None --", "Boots");
    EXPECT_EQ(dialog.windowTitle(), "Damage Per Minute from Level 1 to 60");
    auto* suppress = findControl<QCheckBox>(&dialog, 1092);
    ASSERT_NE(suppress, nullptr);
    EXPECT_EQ(suppress->text(), "&Suppress reference information");
    EXPECT_FALSE(suppress->isChecked());
    auto* close = findControl<QPushButton>(&dialog, 1);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    EXPECT_TRUE(close->isDefault());
    // The "-- None --" between the two names is left out of the title, separator included.
    EXPECT_EQ(dialog.data().title, "Current: Blade + Boots");
    EXPECT_EQ(dialog.data().referenceLabel, "Axe + Boots");
    EXPECT_EQ(dialog.data().reference, rising(900));

    // Shown first, so that being invisible after the click proves that the button closed it.
    dialog.show();
    close->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(CareerGraphDialogTest, PaintsTheLinesOverAWhiteGroundAndTheTickLeavesOutTheReference) {
    CareerGraphDialog dialog(rising(1234), referenceOf(referenceBelowFrom31(), "Axe"), "Blade", "",
                             "");
    dialog.show();
    const QImage shown = picture(dialog);
    const int x60 = xOf(dialog, 60);
    const int x20 = xOf(dialog, 20);
    const int x50 = xOf(dialog, 50);

    // The current line is drawn last: where the two lines share a point, it
    // shows; where they part, the reference shows beneath.
    EXPECT_EQ(colourAt(shown, x60, yOf(dialog, 1234)), currentColour);
    // Both series hold 411 at level 20, so this point tells which line was painted last.
    EXPECT_EQ(colourAt(shown, x20, yOf(dialog, 1234 * 20 / 60)), currentColour);
    EXPECT_EQ(colourAt(shown, x60, yOf(dialog, 900)), referenceColour);
    // The reference is at 750 here and the current line at 1028, far enough apart for the lower
    // one to show.
    EXPECT_EQ(colourAt(shown, x50, yOf(dialog, 900 * 50 / 60)), referenceColour);

    // White above the bottom band, the dialog's ground in it.
    const QColor ground = dialog.palette().color(QPalette::Window);
    // Were the window colour white too, the checks below could not tell the band from the picture
    // above it.
    ASSERT_NE(ground, QColor(Qt::white));
    // The band is the bottom 30 logical pixels, and its top row is a black line. The other probes
    // stay two or more pixels clear of that row.
    const int bandTop = dialog.height() - 30;
    EXPECT_EQ(colourAt(shown, dialog.width() - 4, bandTop - 4), QColor(Qt::white));
    EXPECT_EQ(colourAt(shown, 5, 5), QColor(Qt::white));
    EXPECT_EQ(colourAt(shown, dialog.width() - 2, bandTop + 2), ground);
    EXPECT_EQ(colourAt(shown, 2, dialog.height() - 2), ground);
    EXPECT_EQ(colourAt(shown, dialog.width() / 2, bandTop), QColor(Qt::black));

    findControl<QCheckBox>(&dialog, 1092)->click();
    const QImage suppressed = picture(dialog);
    // The whole picture is searched, not just points on the line, so anything left in the
    // reference colour fails the check.
    EXPECT_FALSE(holdsColour(suppressed, referenceColour));
    EXPECT_EQ(colourAt(suppressed, x60, yOf(dialog, 1234)), currentColour);
}

TEST_F(CareerGraphDialogTest, StepOfZeroDrawsBothLinesOnTheAxis) {
    CareerGraphDialog dialog(CareerSeries{}, referenceOf(CareerSeries{}, ""), "", "", "");
    dialog.show();
    const QImage shown = picture(dialog);
    // Every value is 0, so both lines lie on the axis, and the axis height serves directly without
    // yOf's scale. The current line covers the reference along its whole length.
    const int y0 = dialog.origin().y;
    for (int level : {1, 30, 60}) {
        EXPECT_EQ(colourAt(shown, xOf(dialog, level), y0), currentColour) << level;
    }
}

TEST_F(CareerGraphDialogTest, SaveImageWritesThePictureAsPng) {
    CareerGraphDialog dialog(rising(1234), referenceOf(rising(900), "Axe"), "Blade", "", "");
    dialog.show();
    const QString target = path("career.png");
    // One answer is queued for the first save; the second save further down finds none left, which
    // stands for a cancelled prompt.
    prompts.fileAnswers.push_back(target);
    dialog.saveImage();
    ASSERT_EQ(prompts.saveRequests.size(), 1U);
    EXPECT_EQ(prompts.saveRequests[0].defaultExtension, "png");
    EXPECT_TRUE(prompts.saveRequests[0].confirmOverwrite);
    EXPECT_TRUE(prompts.messages.empty());

    QImage saved;
    ASSERT_TRUE(saved.load(target, "PNG"));
    // Drawn at the screen's density; the file does not record it.
    const qreal density = dialog.devicePixelRatioF();
    // The picture leaves out the 30-pixel band that holds the controls. At a density of 2 the file
    // has twice the pixels in each direction.
    EXPECT_EQ(saved.size(), QSize(dialog.width(), dialog.height() - 30) * density);
    // Without this, colourAt would take logical points for raw pixels and miss the lines on a
    // dense screen.
    saved.setDevicePixelRatio(density);
    EXPECT_EQ(colourAt(saved, xOf(dialog, 60), yOf(dialog, 1234)), currentColour);
    EXPECT_EQ(colourAt(saved, xOf(dialog, 60), yOf(dialog, 900)), referenceColour);

    // Cancelled: nothing happens.
    dialog.saveImage();
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(CareerGraphDialogTest, FailedSaveIsReported) {
    CareerGraphDialog dialog(rising(1234), referenceOf(rising(900), "Axe"), "Blade", "", "");
    // The folder "missing" is not created, so the file cannot be opened for writing.
    const QString target = path("missing/career.png");
    prompts.fileAnswers.push_back(target);
    // Goes through the button instead of calling saveImage, so the connection between them is
    // tested as well. The dialog need not be shown for this.
    dialog.findChild<QPushButton*>("saveImageButton")->click();
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(prompts.messages[0].text.contains(target))
        << prompts.messages[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(CareerGraphDialogTest, MainWindowOpensItWithTheSeriesComputedNowOnlyWhileTheTotalIsNotZero) {
    // The files are written before start() so that the window has these names to choose from.
    writeWeapons({weapon("Short Sword", WeaponType::OneHandSlash, 8, 25)});
    writeHaste({{"Cloak", 0.21, ""}});
    start();
    EXPECT_EQ(control<QPushButton>(1154)->text(), "&Performance over career...");
    EXPECT_FALSE(enabled(1154));
    choose(1032, "Short Sword");
    choose(1033, "-- None --");
    choose(1250, "Cloak");
    ASSERT_NE(text(1024), "0");
    EXPECT_TRUE(enabled(1154));
    window().reference() = referenceOf(rising(700), "Old Axe");

    bool opened = false;
    // Queued before the click because the dialog is modal: click(1154) does not return until it
    // closes, and this runs inside the dialog's own event loop. The last step presses Close,
    // without which the test would hang.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CareerGraphDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = true;
        EXPECT_EQ(dialog->data().title, "Current: Short Sword + Cloak");
        EXPECT_EQ(dialog->data().current, window().careerSeries());
        EXPECT_EQ(dialog->data().reference, rising(700));
        EXPECT_EQ(dialog->data().referenceLabel, "Old Axe");
        findControl<QPushButton>(dialog, 1)->click();
    });
    click(1154);
    // A failed ASSERT in the lambda leaves just the lambda, and the timer might not fire at all;
    // the flag catches both.
    EXPECT_TRUE(opened);

    // A Rogue with an empty primary hand and nothing in the off hand rates 0.
    chooseClass("Rogue");
    choose(1032, "-- None --");
    choose(1033, "-- None --");
    ASSERT_EQ(text(1024), "0");
    // The button was enabled a moment ago, so this shows that it follows the total back down to 0
    // as well.
    EXPECT_FALSE(enabled(1154));
}

} // namespace
} // namespace hiltmark::ui::test
