// Every window as a screen reader meets it: each control has a name, Tab
// reaches every control that can be used or read and leaves none it cannot
// get out of, and the keyboard reaches the main window's controls in reading
// order.
#include "ui/accessibility.h"
#include "ui/every_window.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <map>
#include <set>

namespace hiltmark::ui::test {
namespace {

// The widgets a person uses or reads: buttons, fields, lists and tables,
// selectors, spin boxes and sliders (scroll bars are part of what they
// scroll).
bool isControl(QWidget* w) {
    if (qobject_cast<QScrollBar*>(w) != nullptr || qobject_cast<QHeaderView*>(w) != nullptr ||
        qobject_cast<QComboBox*>(w->parentWidget()) != nullptr ||
        w->inherits("QLineEditIconButton") || w->inherits("QTableCornerButton")) {
        return false;
    }
    return qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QLineEdit*>(w) != nullptr ||
           qobject_cast<QComboBox*>(w) != nullptr ||
           qobject_cast<QAbstractItemView*>(w) != nullptr ||
           qobject_cast<QAbstractSpinBox*>(w) != nullptr ||
           qobject_cast<QAbstractSlider*>(w) != nullptr ||
           qobject_cast<QPlainTextEdit*>(w) != nullptr || qobject_cast<QTextEdit*>(w) != nullptr;
}

QString describe(const QWidget* w) {
    const int id = controlId(w);
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
           (id != 0 ? QString::number(id) : w->objectName());
}

std::vector<QWidget*> shownControls(QWidget& window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() == &window && w->isVisible() && isControl(w)) {
            out.push_back(w);
        }
    }
    return out;
}

class AccessibilityTest : public EveryWindowTest {
protected:
    void SetUp() override {
        EveryWindowTest::SetUp();
        makeWindowsAccessible();
    }

    // Asks the accessible interface rather than the accessibleName property. The property is empty
    // where nobody set it, while the interface can still fall back on a button's own text.
    static QString nameOf(QWidget* control) {
        return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    }

    // Tab after Tab from the window's first control, as a keyboard user
    // goes round it; the controls that had the focus.
    static std::set<QWidget*> reachedByTab(QWidget& window) {
        std::set<QWidget*> reached;
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        window.setFocus();
        QWidget* start = window.focusWidget() ? window.focusWidget() : window.nextInFocusChain();
        start->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 400; ++step) {
            QWidget* focused = QApplication::focusWidget();
            if (focused == nullptr) {
                break;
            }
            // A selector's field is the selector itself.
            if (auto* box = qobject_cast<QComboBox*>(focused->parentWidget())) {
                focused = box;
            }
            reached.insert(focused);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return reached;
    }
};

TEST_F(AccessibilityTest, EveryControlOfEveryWindowIsNamedAndReachedByTab) {
    // The lists and tables, which no label's buddy names, by what they hold.
    std::map<std::string, QStringList> viewNames;
    forEveryWindow([&viewNames](QWidget& window, const char* which) {
        for (QWidget* control : shownControls(window)) {
            if (qobject_cast<QAbstractItemView*>(control) != nullptr) {
                viewNames[which] << nameOf(control);
            }
        }
        QStringList unnamed;
        QStringList unreached;
        const std::set<QWidget*> reached = reachedByTab(window);
        for (QWidget* control : shownControls(window)) {
            if (nameOf(control).trimmed().isEmpty()) {
                unnamed << describe(control);
            }
            // Tab reaches the chosen one of a group of radio buttons, and the
            // arrow keys the others.
            auto* radio = qobject_cast<QRadioButton*>(control);
            const bool groupReached =
                radio != nullptr && radio->autoExclusive() &&
                std::any_of(reached.begin(), reached.end(), [radio](QWidget* r) {
                    return qobject_cast<QRadioButton*>(r) != nullptr &&
                           r->parentWidget() == radio->parentWidget();
                });
            if (control->isEnabled() && !reached.contains(control) && !groupReached) {
                unreached << describe(control);
            }
        }
        EXPECT_TRUE(unnamed.isEmpty())
            << which << ", no name: " << unnamed.join(", ").toStdString();
        EXPECT_TRUE(unreached.isEmpty())
            << which << ", not reached by Tab: " << unreached.join(", ").toStdString();
    });
    EXPECT_EQ(viewNames["weapons I own"], QStringList{"Weapons owned"});
    EXPECT_EQ(viewNames["comparison with a log"], QStringList{"Measured and predicted figures"});
    EXPECT_EQ(viewNames["breakdown"],
              (QStringList{"The terms of the rating", "What the next point is worth (rated again "
                                                      "with it):"}));
    EXPECT_EQ(viewNames["finder"], QStringList{"Results:"});
    EXPECT_EQ(viewNames["haste item file"], QStringList{"Haste items:"});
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
    QWidget* w = combo(1042);
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->focusProxy() == nullptr &&
            w->isVisibleTo(&main) && w->window() == &main) {
            reached.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != combo(1042));
    // The profile box, the rating box beside it row by row (each hand's DPM,
    // share and "Why?", then the total), each hand's box with its read-outs
    // (type, damage, delay, min, max, mode, mean, swings), then the buttons.
    std::vector<int> ids = {1042, 1002, 1003, 1250, 1075, 1163, 1224, 1017, 1026, 1301,
                            1023, 1027, 1302, 1024, 1032, 1104, 1012, 1013, 1232, 1233,
                            1234, 1231, 1235, 1039, 1033, 1103, 1018, 1019, 1236, 1240,
                            1237, 1239, 1238, 1041, 1062, 1154, 1165};
    std::vector<QWidget*> expected;
    for (const int id : ids) {
        expected.push_back(control<QWidget>(id));
    }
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
