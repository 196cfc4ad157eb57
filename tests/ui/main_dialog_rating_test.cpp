// The main window's rating read-outs: the shield bash as the window shows it,
// and figures that always belong to what is chosen.

#include "ui/main_window_fixture.h"

#include "engine/evaluation.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace hiltmark::ui::test {
namespace {

// Checks that the rating figures on the main window agree with the weapons currently chosen, and
// that the breakdown dialog explains those same figures. Setup writes the weapon file before the
// window starts, then types level 60 and strength 200, the basis of the worked numbers below. The
// refill tests recompute an evaluation from the window's own choices, profile and settings and
// compare it with the fields. The breakdown tests build on the same setup: they open the modal
// dialog, copy its labels and tables out while it is up, and compare the copies after it has
// closed.
class MainDialogRatingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Weapon old = weapon("Old Axe", WeaponType::OneHandSlash, 10, 30);
        // The lists leave this one out until box 1163 is unticked, and Hidden Rod until box 1224
        // is, so unticking either box really changes the lists.
        old.noLongerDropped = true;
        Weapon hidden = weapon("Hidden Rod", WeaponType::OneHandBlunt, 10, 30);
        hidden.suppress = true;
        writeWeapons({weapon("Test Sword", WeaponType::OneHandSlash, 20, 30),
                      weapon("Short Sword", WeaponType::OneHandSlash, 8, 25),
                      weapon("Rogue Dirk", WeaponType::OneHandPiercing, 9, 20, ClassBit::Rogue),
                      old, hidden});
        start();
        type(1002, "60");
        type(1003, "200");
    }

    // Every figure on screen is the one its hand's current choice gives.
    void expectFiguresOfTheChoices(const std::string& what) {
        SCOPED_TRACE(what);
        // Rated afresh from what the window holds now, so a figure left over from an earlier
        // choice shows up as a difference.
        const Evaluation e = evaluateHands(window().primaryChoice(), window().offHandChoice(),
                                           window().profile(), window().settings());
        EXPECT_EQ(text(1017), QString::number(e.primaryDpm));
        EXPECT_EQ(text(1023), QString::number(e.offHandDpm));
        EXPECT_EQ(text(1024), QString::number(e.totalDpm));
        EXPECT_EQ(text(1026), QString::number(e.primaryShare) + "%");
        EXPECT_EQ(text(1027), QString::number(e.offHandShare) + "%");
        struct Hand {
            int selector, info;
            std::vector<int> readouts;
        };
        const Hand hands[] = {{1032, 1039, {1104, 1012, 1013, 1232, 1234, 1233, 1231, 1235}},
                              {1033, 1041, {1103, 1018, 1019, 1236, 1237, 1240, 1239, 1238}}};
        for (const Hand& hand : hands) {
            // Index 0 is "-- None --", which counts as a choice; -1 alone means that nothing is
            // chosen, and then the hand's read-outs must be blank.
            if (combo(hand.selector)->currentIndex() >= 0) {
                continue;
            }
            for (int id : hand.readouts) {
                EXPECT_TRUE(text(id).isEmpty()) << id << " holds " << text(id).toStdString();
            }
            EXPECT_FALSE(enabled(hand.info)) << hand.info;
            // Swapping needs a choice in both hands, so one hand without a choice is enough to
            // disable it.
            EXPECT_FALSE(enabled(1165));
        }
    }
};

TEST_F(MainDialogRatingTest, ShieldBashOfALevel60WarriorAsTheWindowShowsIt) {
    choose(1032, "Test Sword");
    // 738.99 in the primary hand, a bash of 8.49 x 0.6 x 6 = 30.564.
    EXPECT_EQ(control<QLabel>(1046)->text(), "Bash:");
    EXPECT_TRUE(enabled(1023));
    EXPECT_EQ(text(1017), "738");
    EXPECT_EQ(text(1023), "30");
    // The total adds the whole numbers shown, 738 + 30 = 768, not 738.99 + 30.564 = 769.55. The
    // shares are cut down as well: 738 / 768 is 96.09 % and 30 / 768 is 3.9 %, so together they
    // show 99 %.
    EXPECT_EQ(text(1024), "768");
    EXPECT_EQ(text(1026), "96%");
    EXPECT_EQ(text(1027), "3%");
    // A bash fills the off hand's DPM but none of its hit and swing fields.
    for (int id : {1236, 1237, 1240, 1239, 1238}) {
        EXPECT_TRUE(text(id).isEmpty()) << id;
    }

    // Holding a weapon in the off hand and then "-- None --" bashes again.
    choose(1033, "Short Sword");
    EXPECT_EQ(control<QLabel>(1046)->text(), "Off hand:");
    choose(1033, "-- None --");
    EXPECT_EQ(control<QLabel>(1046)->text(), "Bash:");
    EXPECT_TRUE(enabled(1023));
    EXPECT_EQ(text(1023), "30");
    EXPECT_EQ(text(1024), "768");
}

TEST_F(MainDialogRatingTest, EveryRefillThatDropsAChoiceRatesAgain) {
    struct Row {
        const char* what;
        std::function<void()> choose;
        std::function<void()> refill;
    };
    // The rows share one window and depend on their order: the boxes unticked by the first two
    // stay unticked, and the third ends with the class restriction on again, which the fourth
    // needs for the change to Ranger to drop the dirk.
    const Row rows[] = {
        {"unticking the active restriction",
         [this] {
             choose(1032, "Test Sword");
             choose(1033, "Short Sword");
         },
         [this] { click(1163); }},
        {"unticking the unsuppressed restriction",
         [this] {
             choose(1032, "Short Sword");
             choose(1033, "Test Sword");
         },
         [this] { click(1224); }},
        {"ticking the class restriction again",
         [this] {
             // Unticks the restriction so that a Warrior can choose the Rogue's dirk; the refill
             // step ticks it again.
             click(1075);
             choose(1032, "Rogue Dirk");
             choose(1033, "Rogue Dirk");
         },
         [this] { click(1075); }},
        {"a class that cannot hold the weapon",
         [this] {
             chooseClass("Rogue");
             choose(1032, "Rogue Dirk");
             choose(1033, "Rogue Dirk");
         },
         [this] { chooseClass("Ranger"); }},
    };
    for (const Row& row : rows) {
        row.choose();
        ASSERT_TRUE(enabled(1039)) << row.what;
        // Without a rating above zero beforehand, the "0" expected after the refill would prove
        // nothing.
        ASSERT_NE(text(1017), "0") << row.what;
        row.refill();
        EXPECT_EQ(combo(1032)->currentIndex(), -1) << row.what;
        EXPECT_EQ(combo(1033)->currentIndex(), -1) << row.what;
        EXPECT_EQ(text(1017), "0") << row.what;
        expectFiguresOfTheChoices(row.what);
    }
}

TEST_F(MainDialogRatingTest, AWeaponKeptByTheClassRestrictionKeepsItsFigures) {
    choose(1032, "Test Sword");
    choose(1033, "Short Sword");
    const QString total = text(1024);
    // Unlike boxes 1163 and 1224, this refill looks the chosen weapons up again and keeps those
    // that are still listed.
    click(1075);
    EXPECT_EQ(combo(1032)->currentText(), "Test Sword");
    EXPECT_EQ(text(1104), "1H Slash");
    EXPECT_EQ(text(1024), total);
    EXPECT_TRUE(enabled(1039));
    EXPECT_TRUE(enabled(1165));
    expectFiguresOfTheChoices("class restriction");
}

// The rows of a table as "cell | cell | ...".
QStringList rowsOf(const QTableWidget* table) {
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            // Blank cells are left out, so a row with text in one cell, such as the heading
            // "Swings", comes back without a separator.
            if (item != nullptr && !item->text().isEmpty()) {
                cells << item->text().trimmed();
            }
        }
        rows << cells.join(" | ");
    }
    return rows;
}

struct Breakdown {
    QString title;
    QStringList terms;
    QStringList next;
    QStringList headings; // of both tables, then the caption of the second
    QString product;      // the line above the terms
    bool productShown = false;
};

QStringList headingsOf(const QTableWidget* table) {
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c) {
        out << table->horizontalHeaderItem(c)->text();
    }
    return out;
}

class BreakdownTest : public MainDialogRatingTest {
protected:
    // Clicks a "Why?" button (or triggers the menu command) and reads the
    // dialog it opens.
    Breakdown open(int id, bool fromMenu = false) {
        Breakdown out;
        bool opened = false;
        // Queued before the click, because the click runs the dialog's own event loop and returns
        // once the dialog is closed; the timer fires inside that loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves just this lambda, with opened still false, so the check after
            // the click fails too.
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog, &window());
            opened = true;
            out.title = findControl<QLabel>(dialog, 1303)->text();
            out.product = findControl<QLabel>(dialog, 1308)->text();
            // isHidden() tells whether the label itself was hidden, whatever the state of the
            // widgets around it.
            out.productShown = !findControl<QLabel>(dialog, 1308)->isHidden();
            out.terms = rowsOf(findControl<QTableWidget>(dialog, 1304));
            out.next = rowsOf(findControl<QTableWidget>(dialog, 1305));
            out.headings = headingsOf(findControl<QTableWidget>(dialog, 1304)) +
                           headingsOf(findControl<QTableWidget>(dialog, 1305));
            out.headings << dialog->findChild<QLabel*>("nextLabel")->text();
            // Closing the dialog here is what lets the click below return.
            findControl<QPushButton>(dialog, 1)->click();
            EXPECT_FALSE(dialog->isVisible());
        });
        if (fromMenu) {
            command(id);
        } else {
            click(id);
        }
        EXPECT_TRUE(opened);
        return out;
    }
};

TEST_F(BreakdownTest, WhyOpensThePrimaryHandsTermsAndNextPoints) {
    EXPECT_FALSE(enabled(1301));
    EXPECT_FALSE(enabled(1302));
    choose(1032, "Test Sword");
    ASSERT_TRUE(enabled(1301));
    const Breakdown b = open(1301);
    EXPECT_EQ(b.title, "Primary hand: Test Sword, 738 DPM");
    EXPECT_EQ(b.headings.join(" | "),
              "How the rating forms it | Figure | Added | This hand | "
              "Total | What the next point is worth (rated again with it):");
    EXPECT_EQ(b.terms.front(), "Swings");
    for (const char* row :
         {"Swings per minute without haste (600 / delay 30) | 20.00", "Worn haste: none | 0 %",
          "Chance that a swing hits | 60 %", "Skill: One Hand Slash | 240",
          "Damage bonus of the primary hand, added to every hit | +11.00",
          // The hits as the window's own fields show them (11 / 51 / 99).
          "Smallest hit = 1.00 + 11.00 damage bonus | 12.00",
          "Most frequent hit: 2 x damage 20 = 40.00 + 11.00 damage bonus | 51.00",
          "Chance of a second swing (Double Attack) | 61 %"}) {
        EXPECT_TRUE(b.terms.contains(row)) << row;
    }
    EXPECT_EQ(b.terms.back(), "Damage per minute | 738.99");
    // 20 x 0.6 x 1.61 x 38.25 = 738.99, so the factors shown multiply to the figure in the last
    // row.
    EXPECT_EQ(b.product, "738.99 DPM = 20.00 swings a minute x 60 % hit chance x (1 + 61 % "
                         "double attack) x 38.25 mean hit");
    EXPECT_TRUE(b.productShown);
    // 1 % more swings: 7.39 in this hand and 0.31 more from the bash; one STR
    // adds 0.02 to this hand's mean hit (0.39) and 0.006 to the bash's
    // (0.02); level 61 raises the skill cap and the double attack.
    EXPECT_EQ(
        b.next.join("\n").toStdString(),
        (QStringList{"+1 % worn haste (0 % to 1 %) | +7.4 | +7.7",
                     "+1 STR (200 to 201) | +0.4 | +0.4", "+1 level (60 to 61) | +25.6 | +25.7",
                     "+1 One Hand Slash skill (at its cap) | - | -",
                     "+1 damage on the weapon (20 to 21) | +25.9 | +25.9"})
            .join("\n")
            .toStdString());
}

TEST_F(BreakdownTest, WhyOfTheBashAndOfAnOffHandNotRated) {
    choose(1032, "Test Sword");
    ASSERT_TRUE(enabled(1302));
    const Breakdown bash = open(1302);
    EXPECT_EQ(bash.title, "Off hand: shield bash, 30 DPM");
    EXPECT_TRUE(bash.terms.contains("Skill: Bash | 240"));
    EXPECT_TRUE(bash.terms.contains("A shield bash gets no second swing"));
    // The 30.564 of the bash to two places; the title shows the same figure cut to 30.
    EXPECT_EQ(bash.terms.back(), "Damage per minute | 30.56");
    EXPECT_EQ(bash.next.back(), "+1 damage (no weapon of its own) | - | -");

    chooseClass("Ranger"); // no bash, and the sword stays chosen
    EXPECT_TRUE(enabled(1301));
    EXPECT_FALSE(enabled(1302));
    EXPECT_FALSE(control<QAction>(1307)->isEnabled());
}

TEST_F(BreakdownTest, TheWeaponBoxesContextMenusOpenTheSame) {
    EXPECT_FALSE(control<QAction>(1306)->isEnabled());
    choose(1032, "Test Sword");
    choose(1033, "Short Sword");
    QWidget* box = control<QWidget>(1043);
    EXPECT_EQ(box->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(box->actions().contains(control<QAction>(1307)));
    // Each call opens and closes its own dialog, so the menu command and the button can be
    // compared in one line.
    EXPECT_EQ(open(1306, true).terms, open(1301).terms);
    const Breakdown off = open(1307, true);
    EXPECT_TRUE(off.title.startsWith("Off hand: Short Sword, "));
    // The same 75 % that brings a delay 30 weapon from 20.00 swings a minute down to 15.00 in the
    // off hand.
    EXPECT_TRUE(off.terms.contains("Chance to swing the off hand (Dual Wield) | 75 %"));
}

} // namespace
} // namespace hiltmark::ui::test
