#include "ui/platform/dialog_font.h"

#include <gtest/gtest.h>

namespace hiltmark::ui {
namespace {

// Under Wine "MS Shell Dlg" drew as the first family of the list, a serif.
TEST(DialogFont, AMissingDialogFontStandsForTheInstalledSansFamilies) {
    const QStringList wine{"C059",         "DejaVu Sans",  "Liberation Sans",
                           "MS Shell Dlg", "Nimbus Roman", "Nimbus Sans"};
    const struct {
        const char* wanted;
        const char* drawnAs;
        QStringList installed;
        QStringList substitutes;
    } cases[] = {
        {"MS Shell Dlg", "C059", wine, {"Nimbus Sans", "DejaVu Sans"}},
        {"ms shell dlg", "c059", {"c059", "dejavu sans"}, {"DejaVu Sans"}},
        // Windows itself: the font draws as itself, or as its usual stand-in.
        {"Segoe UI", "Segoe UI", {"Segoe UI", "Tahoma"}, {}},
        {"MS Shell Dlg 2", "Tahoma", {"Tahoma"}, {}},
        // Nothing better installed: Qt's own choice stays.
        {"MS Shell Dlg", "C059", {"C059", "Nimbus Roman", "Liberation Sans"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialogFontSubstitutes(c.wanted, c.drawnAs, c.installed), c.substitutes)
            << c.wanted << " drawn as " << c.drawnAs;
    }
}

} // namespace
} // namespace hiltmark::ui
