// Every window as a screen reader meets it: each control the keyboard can
// reach has a name, and the keyboard reaches them in reading order.
#include "engine/explanation.h"
#include "tools/log_split.h"
#include "ui/about_dialog.h"
#include "ui/accessibility.h"
#include "ui/announcement_dialog.h"
#include "ui/calc_options_dialog.h"
#include "ui/career_graph_dialog.h"
#include "ui/dpm_breakdown_dialog.h"
#include "ui/finder_dialog.h"
#include "ui/haste_editor_dialog.h"
#include "ui/haste_file_dialog.h"
#include "ui/inventory_dialog.h"
#include "ui/log_compare_dialog.h"
#include "ui/log_split_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/revisions_dialog.h"
#include "ui/weapon_editor_dialog.h"
#include "ui/weapon_file_dialog.h"
#include "ui/wielder_dialog.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>

namespace hiltmark::ui::test {
namespace {

// The focusable controls of a window without a name, found by walking its
// accessible tree.
QStringList unnamedControls(QAccessibleInterface* node) {
    // A null interface gives an empty list, so the recursion needs no check before it goes into a
    // child.
    QStringList unnamed;
    if (node == nullptr) {
        return unnamed;
    }
    const QAccessible::State state = node->state();
    // Only nodes backed by a widget count, so the rows of a list, which have none, are passed
    // over. Invisible controls are left out, and a name of nothing but blanks counts as missing.
    if (qobject_cast<QWidget*>(node->object()) != nullptr && state.focusable && !state.invisible &&
        node->text(QAccessible::Name).trimmed().isEmpty()) {
        // With no name to report, the class and object name tell which control a failure is about.
        unnamed << QString::fromLatin1(node->object()->metaObject()->className()) +
                       QLatin1Char(' ') + node->object()->objectName();
    }
    // The children are walked even when the node itself was passed over, because a plain container
    // may hold controls that take the focus.
    for (int i = 0; i < node->childCount(); ++i) {
        unnamed << unnamedControls(node->child(i));
    }
    return unnamed;
}

class AccessibilityTest : public MainWindowTest {
protected:
    // The base fixture is set up first. The accessibility support and the two data files have to
    // be in place before a test calls start(), so that the window finds them when it opens.
    void SetUp() override {
        MainWindowTest::SetUp();
        makeWindowsAccessible();
        writeWeapons({weapon("Short Sword", WeaponType::OneHandSlash, 8, 25)});
        writeHaste({{"Cloak", 0.21, ""}});
    }

    // Shows the window, walks it, and reads its names back.
    void expectNamed(QWidget& window, const char* which) {
        // The window has to be shown, since the walk skips invisible controls and would find
        // nothing to complain about in a hidden one. Handling the pending events lets the showing
        // finish before the tree is read.
        window.show();
        QApplication::processEvents();
        const QStringList unnamed = unnamedControls(QAccessible::queryAccessibleInterface(&window));
        EXPECT_TRUE(unnamed.isEmpty()) << which << ": " << unnamed.join(", ").toStdString();
        window.hide();
    }

    // Asks the accessible interface rather than the accessibleName property. The property is empty
    // where nobody set it, while the interface can still fall back on a button's own text.
    static QString nameOf(QWidget* control) {
        return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    }
};

TEST_F(AccessibilityTest, EveryFocusableControlOfEveryWindowHasAName) {
    MainDialog& main = start(QStringLiteral("/noprofile"));
    expectNamed(main, "main window");

    CalcSettings settings;
    CharacterProfile profile;
    profile.level = 50;
    const Weapon sword = weapon("Short Sword", WeaponType::OneHandSlash, 8, 25);
    // Needed for the breakdown window alone, which opens on the primary hand's part of an
    // explanation.
    const HandsExplanation x =
        explainHands(HandChoice::holding(sword), HandChoice::noChoice(), profile, settings);
    LogSplitter splitter(path(QStringLiteral("eqlog.txt")).toStdString(),
                         LogSplitter::Options{std::string(), 16});
    // Made ahead of its own check because the haste item editor takes it as an argument. Being
    // declared first, it is also destroyed after the editor.
    HasteFileDialog hasteFile(settings);
    HasteItem item{"Cloak", 0.21, ""};

    AboutDialog about;
    expectNamed(about, "about");
    AnnouncementDialog announcement;
    expectNamed(announcement, "announcement");
    RevisionsDialog revisions;
    expectNamed(revisions, "revisions");
    CalcOptionsDialog options(settings);
    expectNamed(options, "calculation options");
    WielderDialog wielder(profile, settings);
    expectNamed(wielder, "wielder options");
    CareerGraphDialog career(CareerSeries{}, ReferenceConfig{}, "Short Sword", "", "");
    expectNamed(career, "career graph");
    DpmBreakdownDialog breakdown(x.primary, x.primaryNext, "");
    expectNamed(breakdown, "breakdown");
    FinderDialog finder(QString(), QString(), QString(), profile, nullptr, nullptr, settings);
    expectNamed(finder, "finder");
    expectNamed(hasteFile, "haste item file");
    HasteEditorDialog hasteEditor(hasteFile, &item, settings);
    expectNamed(hasteEditor, "haste item editor");
    LogSplitDialog split(splitter);
    expectNamed(split, "log splitter");
    // The same class is checked twice, here without a weapon and with the last flag off, and below
    // with a weapon and the flag on, so that both forms of the window are walked.
    WeaponEditorDialog editor(nullptr, nullptr, settings, false);
    expectNamed(editor, "weapon editor");
    WeaponEditorDialog view(nullptr, &sword, settings, true);
    expectNamed(view, "weapon information");
    WeaponFileDialog weaponFile(settings);
    expectNamed(weaponFile, "weapon file");
    LoadedInventory inventory;
    InventoryDialog owned(inventory);
    expectNamed(owned, "weapons I own");
    CompareChoices choices;
    choices.profile = profile;
    choices.primary = HandChoice::holding(sword);
    choices.offHand = HandChoice::noChoice();
    LogCompareDialog compare(choices, settings);
    expectNamed(compare, "comparison with a log");
}

TEST_F(AccessibilityTest, NamesComeFromTheLabelsAndTheBoxesTellTheHands) {
    start(QStringLiteral("/noprofile"));
    QApplication::processEvents();
    EXPECT_EQ(combo(1042)->accessibleName(), "Class:");
    EXPECT_EQ(nameOf(field(1002)), "Level:");
    EXPECT_EQ(combo(1250)->accessibleName(), "Best non-weapon haste item:");
    // The line edit inside the box is an accessible object of its own, so the label's text has to
    // reach it as well. The box must stay editable for this line, as lineEdit() is null otherwise.
    EXPECT_EQ(nameOf(combo(1250)->lineEdit()), "Best non-weapon haste item:");
    // The read-outs too, each hand's told apart by its box.
    EXPECT_EQ(nameOf(field(1232)), "Min:");
    EXPECT_EQ(nameOf(field(1236)), "Min:");
    EXPECT_EQ(combo(1032)->accessibleDescription(), "Primary hand weapon");
    EXPECT_EQ(combo(1033)->accessibleDescription(), "Off hand weapon");
    EXPECT_EQ(field(1232)->accessibleDescription(), "Primary hand weapon");
    // A mnemonic marker is not read out; the two "Why?" say their hands.
    EXPECT_EQ(nameOf(control<QWidget>(1062)), "Find weapons...");
    EXPECT_EQ(nameOf(control<QWidget>(1302)), "Why?");
    EXPECT_EQ(control<QWidget>(1302)->accessibleDescription(), "How the off hand's DPM forms");
}

TEST_F(AccessibilityTest, TheKeyboardReachesTheControlsInReadingOrder) {
    MainDialog& main = start(QStringLiteral("/noprofile"));
    QApplication::processEvents();
    // Tab after Tab from the class selector, the enabled ones included or not.
    std::vector<QWidget*> reached;
    // The focus chain is a ring, so following it from the class selector leads back there and ends
    // the loop. The test stands at the end because the first widget is also the stopping mark.
    QWidget* w = combo(1042);
    do {
        // A widget with a focus proxy passes its focus on, so counting it would list one stop
        // twice, as with the line edit of an editable box. isVisibleTo asks whether the widget
        // would show along with the main window, and the window() check keeps out widgets of other
        // windows that share the chain.
        if ((w->focusPolicy() & Qt::TabFocus) && w->focusProxy() == nullptr &&
            w->isVisibleTo(&main) && w->window() == &main) {
            reached.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != combo(1042));
    // The profile box, the rating box beside it (its two "Why?"), the two
    // hands' boxes, then the buttons under them.
    const std::vector<QWidget*> expected = {combo(1042),
                                            field(1002),
                                            field(1003),
                                            combo(1250),
                                            control<QWidget>(1075),
                                            control<QWidget>(1163),
                                            control<QWidget>(1224),
                                            control<QWidget>(1301),
                                            control<QWidget>(1302),
                                            combo(1032),
                                            control<QWidget>(1039),
                                            combo(1033),
                                            control<QWidget>(1041),
                                            control<QWidget>(1062),
                                            control<QWidget>(1154),
                                            control<QWidget>(1165)};
    // Turns the controls into their numbers, as in "1042, 1002, 1003", so a failure prints two
    // readable lists instead of pointers. Joining them in sequence makes the order count as well
    // as the members.
    auto names = [](const std::vector<QWidget*>& ws) {
        QStringList out;
        for (const QWidget* x : ws) {
            out << QString::number(controlId(x));
        }
        return out.join(", ").toStdString();
    };
    EXPECT_EQ(names(reached), names(expected));
}

} // namespace
} // namespace hiltmark::ui::test
