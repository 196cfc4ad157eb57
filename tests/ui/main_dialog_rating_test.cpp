// The main window's rating read-outs: the shield bash as the window shows it,
// and figures that always belong to what is chosen.

#include "ui/main_window_fixture.h"

#include "engine/evaluation.h"

#include <QPushButton>

#include <functional>

namespace hiltmark::ui::test {
namespace {

class MainDialogRatingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Weapon old = weapon("Old Axe", WeaponType::OneHandSlash, 10, 30);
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
            if (combo(hand.selector)->currentIndex() >= 0) {
                continue;
            }
            for (int id : hand.readouts) {
                EXPECT_TRUE(text(id).isEmpty()) << id << " holds " << text(id).toStdString();
            }
            EXPECT_FALSE(enabled(hand.info)) << hand.info;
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
    EXPECT_EQ(text(1024), "768");
    EXPECT_EQ(text(1026), "96%");
    EXPECT_EQ(text(1027), "3%");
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
    click(1075);
    EXPECT_EQ(combo(1032)->currentText(), "Test Sword");
    EXPECT_EQ(text(1104), "1H Slash");
    EXPECT_EQ(text(1024), total);
    EXPECT_TRUE(enabled(1039));
    EXPECT_TRUE(enabled(1165));
    expectFiguresOfTheChoices("class restriction");
}

} // namespace
} // namespace hiltmark::ui::test
