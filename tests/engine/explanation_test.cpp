#include "engine/explanation.h"
#include "engine/text.h"

#include "test_records.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hiltmark {
namespace {

using test::characterOf;
using test::weaponOf;

const NextPointWorth& pointOf(const std::vector<NextPointWorth>& points, NextPoint what) {
    const auto found = std::find_if(points.begin(), points.end(),
                                    [what](const NextPointWorth& w) { return w.what == what; });
    EXPECT_NE(found, points.end());
    return *found;
}

// A level-59 Warrior with STR 200, a 1H Slash of damage 20 and delay 30 in
// each hand, and an unmaxed 1H Slash skill of 200.
class NextPointTest : public ::testing::Test {
protected:
    NextPointTest() { warrior.setUnmaxedSkill(WeaponSkill::SkillOneHandSlash, 200); }
    CharacterProfile warrior = characterOf(ClassBit::Warrior, 59, 200);
    Weapon sword = weaponOf(WeaponType::OneHandSlash, 20, 30);
    Weapon dagger = weaponOf(WeaponType::OneHandPiercing, 8, 20);
};

TEST_F(NextPointTest, EachPointIsTheChangeOfASecondRating) {
    const HandChoice primary = HandChoice::holding(sword);
    const HandChoice off = HandChoice::holding(dagger);
    const HandsExplanation x = explainHands(primary, off, warrior, CalcSettings{});
    ASSERT_EQ(x.primaryNext.size(), std::size(nextPoints));
    ASSERT_EQ(x.offHandNext.size(), std::size(nextPoints));

    struct Row {
        NextPoint what;
        bool primaryHand;
        void (*change)(CharacterProfile&, Weapon& sword, Weapon& dagger);
    };
    const Row rows[] = {
        {NextPoint::WornHaste, true, [](CharacterProfile& p, Weapon&, Weapon&) { p.haste = 0.01; }},
        {NextPoint::Str, true, [](CharacterProfile& p, Weapon&, Weapon&) { p.str = 201; }},
        {NextPoint::Level, false, [](CharacterProfile& p, Weapon&, Weapon&) { p.level = 60; }},
        {NextPoint::WeaponSkill, true,
         [](CharacterProfile& p, Weapon&, Weapon&) {
             p.setUnmaxedSkill(WeaponSkill::SkillOneHandSlash, 201);
         }},
        {NextPoint::WeaponDamage, true,
         [](CharacterProfile&, Weapon& s, Weapon&) { s.damage = 21; }},
        {NextPoint::WeaponDamage, false,
         [](CharacterProfile&, Weapon&, Weapon& d) { d.damage = 9; }},
    };
    const Evaluation before = evaluateHands(primary, off, warrior, CalcSettings{});
    for (const Row& row : rows) {
        CharacterProfile p = warrior;
        Weapon s = sword;
        Weapon d = dagger;
        row.change(p, s, d);
        const Evaluation after =
            evaluateHands(HandChoice::holding(s), HandChoice::holding(d), p, CalcSettings{});
        const NextPointWorth& worth =
            pointOf(row.primaryHand ? x.primaryNext : x.offHandNext, row.what);
        const double hand = row.primaryHand ? after.primary.dpm - before.primary.dpm
                                            : after.offHand.dpm - before.offHand.dpm;
        const double total =
            after.primary.dpm + after.offHand.dpm - before.primary.dpm - before.offHand.dpm;
        EXPECT_TRUE(worth.applies) << static_cast<int>(row.what);
        EXPECT_NEAR(worth.handDpm, hand, 1e-9) << static_cast<int>(row.what);
        EXPECT_NEAR(worth.totalDpm, total, 1e-9) << static_cast<int>(row.what);
    }

    // By hand: one more damage adds 2 to the most frequent hit and 4 to the
    // largest (skill 200), so 0.45 x 2 + 0.1 x 4 = 1.3 to the mean; 20
    // swings, 60 % hits, and the level's double attack.
    const double swingFactor = 0.6 * 20 * (1 + doubleAttackChance(warrior));
    const NextPointWorth& damage = pointOf(x.primaryNext, NextPoint::WeaponDamage);
    EXPECT_NEAR(damage.handDpm, 1.3 * swingFactor, 1e-9);
    EXPECT_NEAR(damage.totalDpm, damage.handDpm, 1e-9); // the off hand does not read damage
    EXPECT_EQ(damage.from, 20);
    EXPECT_EQ(damage.to, 21);
    // One STR adds 0.2 to the largest hit of either hand: 0.02 on each mean.
    const NextPointWorth& str = pointOf(x.primaryNext, NextPoint::Str);
    EXPECT_NEAR(str.handDpm, 0.02 * swingFactor, 1e-9);
    EXPECT_GT(str.totalDpm, str.handDpm);
    // One percent of haste: 1 % more swings in both hands.
    const NextPointWorth& haste = pointOf(x.primaryNext, NextPoint::WornHaste);
    EXPECT_NEAR(haste.handDpm, before.primary.dpm * 0.01, 1e-9);
    EXPECT_NEAR(haste.totalDpm, (before.primary.dpm + before.offHand.dpm) * 0.01, 1e-9);
    EXPECT_EQ(haste.from, 0.0);
    EXPECT_EQ(haste.to, 0.01);
}

TEST_F(NextPointTest, HasteAboveTheOneThatCounts) {
    // The weapon's worn haste of 30 % beats the item's 21 %: the next point
    // is an item of 31 %.
    warrior.haste = 0.21;
    sword.haste = 0.3;
    const HandsExplanation x =
        explainHands(HandChoice::holding(sword), HandChoice::noChoice(), warrior, CalcSettings{});
    const NextPointWorth& haste = pointOf(x.primaryNext, NextPoint::WornHaste);
    EXPECT_DOUBLE_EQ(haste.from, 0.3);
    EXPECT_DOUBLE_EQ(haste.to, 0.31);
    EXPECT_NEAR(haste.handDpm, x.primary.rating.dpm * (1.31 / 1.3 - 1), 1e-9);
    EXPECT_EQ(x.primary.terms.wornHasteFrom, HasteSource::ThisWeapon);
    // The bash of the empty off hand swings with the same hastes.
    ASSERT_EQ(x.offHand.held, HandExplanation::Held::Bash);
    EXPECT_EQ(x.offHand.terms.wornHasteFrom, HasteSource::OtherHandWeapon);
    EXPECT_DOUBLE_EQ(pointOf(x.offHandNext, NextPoint::WornHaste).to, 0.31);
}

TEST_F(NextPointTest, PointsThatDoNotApply) {
    warrior.level = 65;
    warrior.setUnmaxedSkill(WeaponSkill::SkillOneHandSlash, 0); // at its cap
    const HandsExplanation x =
        explainHands(HandChoice::holding(sword), HandChoice::noChoice(), warrior, CalcSettings{});
    EXPECT_FALSE(pointOf(x.primaryNext, NextPoint::Level).applies);
    EXPECT_FALSE(pointOf(x.primaryNext, NextPoint::WeaponSkill).applies);
    EXPECT_TRUE(pointOf(x.primaryNext, NextPoint::Str).applies);
    // A bash has no weapon of its own to improve.
    EXPECT_FALSE(pointOf(x.offHandNext, NextPoint::WeaponDamage).applies);
    EXPECT_TRUE(pointOf(x.offHandNext, NextPoint::WornHaste).applies);
    EXPECT_EQ(describeNextPoint(pointOf(x.primaryNext, NextPoint::Level), x.primary),
              "+1 level (65 is the highest)");
    EXPECT_EQ(describeNextPoint(pointOf(x.primaryNext, NextPoint::WeaponSkill), x.primary),
              "+1 One Hand Slash skill (at its cap)");

    // A hand that does no damage has no figures to go from: a Warrior's bare
    // hand, a weapon that cannot swing, nothing chosen. Its points are named
    // without the rating's zeros (never "+1 STR (0 to 1)" for STR 200).
    warrior.haste = 0.21;
    Weapon stuck = weaponOf(WeaponType::OneHandSlash, 20, 0);
    const struct {
        HandChoice primary;
        const char* damage;
    } unrated[] = {{HandChoice::emptyHand(), "+1 damage (no weapon of its own)"},
                   {HandChoice::holding(stuck), "+1 damage on the weapon"},
                   {HandChoice::noChoice(), "+1 damage (no weapon of its own)"}};
    for (const auto& c : unrated) {
        const HandsExplanation u =
            explainHands(c.primary, HandChoice::noChoice(), warrior, CalcSettings{});
        std::vector<std::string> texts;
        for (const NextPointWorth& worth : u.primaryNext) {
            EXPECT_FALSE(worth.applies);
            texts.push_back(describeNextPoint(worth, u.primary));
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"+1 % worn haste", "+1 STR", "+1 level",
                                                   "+1 weapon skill", c.damage}));
    }

    // A hand that is not rated has no next points at all.
    const HandsExplanation none =
        explainHands(HandChoice::noChoice(), HandChoice::noChoice(), warrior, CalcSettings{});
    EXPECT_EQ(none.primary.held, HandExplanation::Held::Nothing);
    for (const NextPointWorth& worth : none.primaryNext) {
        EXPECT_FALSE(worth.applies);
        EXPECT_EQ(worth.handDpm, 0.0);
    }
}

bool hasLine(const std::vector<ExplanationLine>& lines, const std::string& text,
             const std::string& figure) {
    return std::any_of(lines.begin(), lines.end(), [&](const ExplanationLine& l) {
        return l.text.find(text) != std::string::npos && l.figure == figure;
    });
}

std::vector<std::string> headings(const std::vector<ExplanationLine>& lines) {
    std::vector<std::string> out;
    for (const ExplanationLine& l : lines) {
        if (l.heading) {
            out.push_back(l.text);
        }
    }
    return out;
}

TEST(ExplanationTest, TheWordsFollowTheRating) {
    // The level-60 Warrior of the rating tests: 738.99 in the primary hand.
    CharacterProfile warrior = characterOf(ClassBit::Warrior, 60, 200);
    warrior.haste = 0.21;
    const Weapon sword = weaponOf(WeaponType::OneHandSlash, 20, 30);
    const HandsExplanation x =
        explainHands(HandChoice::holding(sword), HandChoice::noChoice(), warrior, CalcSettings{});
    const std::vector<ExplanationLine> lines = describeHand(x.primary, "Cloak of Flames");
    EXPECT_EQ(headings(lines),
              (std::vector<std::string>{"Swings", "Hit chance", "Spread of a hit", "Double attack",
                                        "Damage per minute", "This hand"}));
    EXPECT_TRUE(hasLine(lines, "without haste (600 / delay 30)", "20.00"));
    EXPECT_TRUE(hasLine(lines, "Worn haste from the haste item Cloak of Flames", "21 %"));
    EXPECT_TRUE(hasLine(lines, "Swings per minute with haste", "24.20"));
    EXPECT_TRUE(hasLine(lines, "Chance that a swing hits", "60 %"));
    EXPECT_TRUE(hasLine(lines, "STR: base 200, this weapon +0, other hand +0", "200"));
    EXPECT_TRUE(hasLine(lines, "Skill: One Hand Slash", "240"));
    EXPECT_TRUE(hasLine(lines, "Damage bonus", "+11.00"));
    // The hits as the main window shows them, the damage bonus in, and what
    // the weapon gives beside it.
    EXPECT_TRUE(hasLine(lines, "Smallest hit = 1.00 + 11.00 damage bonus", "12.00"));
    EXPECT_TRUE(
        hasLine(lines, "Most frequent hit: 2 x damage 20 = 40.00 + 11.00 damage bonus", "51.00"));
    EXPECT_TRUE(
        hasLine(lines, "Largest hit: (STR + skill) x damage 20 / 100 = 88.00 + 11.00", "99.00"));
    EXPECT_TRUE(hasLine(lines, "Mean hit: the three weighted 45 % / 45 % / 10 %", "38.25"));
    EXPECT_TRUE(hasLine(lines, "= 27.25 + 11.00 damage bonus", "38.25"));
    EXPECT_TRUE(hasLine(lines, "Double Attack", "61 %"));
    // The product that makes the DPM, written out.
    EXPECT_TRUE(hasLine(lines,
                        "24.20 swings a minute x 60 % hit chance x (1 + 61 % double attack) x "
                        "38.25 mean hit",
                        "894.18"));
    EXPECT_EQ(describeDpmProduct(x.primary),
              "894.18 DPM = 24.20 swings a minute x 60 % hit chance x (1 + 61 % double attack) "
              "x 38.25 mean hit");
    EXPECT_TRUE(hasLine(lines, "Damage per minute", "894.18")); // 738.99 x 1.21

    // The bash names the damage and delay it rates, before the swings use them.
    const std::vector<ExplanationLine> bash = describeHand(x.offHand, "");
    ASSERT_GE(bash.size(), 2u);
    EXPECT_EQ(bash[1].text, "A shield bash: damage 6 and delay 100, whatever the shield");
    EXPECT_TRUE(hasLine(bash, "A shield bash gets no second swing", ""));
    EXPECT_TRUE(hasLine(bash, "Skill: Bash", "240"));
    EXPECT_TRUE(hasLine(bash, "Most frequent hit: 2 x damage 6", "12.00"));

    // Below level 20 the cap is said on the hit it holds, and only there.
    const HandsExplanation young =
        explainHands(HandChoice::holding(sword), HandChoice::noChoice(),
                     characterOf(ClassBit::Warrior, 15, 200), CalcSettings{});
    const std::vector<ExplanationLine> capped = describeHand(young.primary, "");
    EXPECT_TRUE(hasLine(capped,
                        "Most frequent hit: 2 x damage 20 = 40.00, held to 29 below level "
                        "20",
                        formatText("%.2f", young.primary.rating.modeHit)));
    EXPECT_TRUE(hasLine(capped, "Largest hit", formatText("%.2f", young.primary.rating.maxHit)));
    EXPECT_EQ(std::count_if(capped.begin(), capped.end(),
                            [](const ExplanationLine& l) {
                                return l.text.find("held to") != std::string::npos;
                            }),
              2);
    EXPECT_TRUE(hasLine(capped, "Smallest hit", formatText("%.2f", young.primary.rating.minHit)));

    // A negative damage is floored on the hits it would make negative.
    const HandsExplanation negative =
        explainHands(HandChoice::holding(weaponOf(WeaponType::OneHandSlash, -5, 30)),
                     HandChoice::noChoice(), warrior, CalcSettings{});
    const std::vector<ExplanationLine> floored = describeHand(negative.primary, "");
    EXPECT_TRUE(hasLine(floored,
                        "Most frequent hit: 2 x damage -5 = -10.00, counted as 0 (a hit never "
                        "heals), + 11.00 damage bonus",
                        "11.00"));
    EXPECT_FALSE(hasLine(floored, "A proc never heals", ""));

    // A Rogue's primary dagger adds the backstab before the hand's total.
    const Weapon dagger = weaponOf(WeaponType::OneHandPiercing, 10, 20);
    const HandsExplanation rogue =
        explainHands(HandChoice::holding(dagger), HandChoice::noChoice(),
                     characterOf(ClassBit::Rogue, 60, 200), CalcSettings{});
    const std::vector<ExplanationLine> backstab = describeHand(rogue.primary, "");
    EXPECT_EQ(headings(backstab).at(5), "Backstab");
    EXPECT_TRUE(hasLine(backstab, "Backstabs per minute", "6.00"));
    // Level 60, Backstab 230 (the Rogue's cap there): the floor above a
    // light dagger's most frequent backstab says where it comes from.
    EXPECT_TRUE(hasLine(backstab, "Smallest backstab: 1.5 x level 60", "90.00"));
    EXPECT_TRUE(
        hasLine(backstab, "Most frequent backstab: 2 x skill 230 x 0.04 x damage 10", "184.00"));
    const HandsExplanation youngRogue =
        explainHands(HandChoice::holding(dagger), HandChoice::noChoice(),
                     characterOf(ClassBit::Rogue, 40, 200), CalcSettings{});
    EXPECT_TRUE(hasLine(describeHand(youngRogue.primary, ""),
                        "Smallest backstab: the level (up to 50)", "40.00"));
    EXPECT_TRUE(hasLine(backstab, "Damage per minute", "1576.30"));
    EXPECT_NE(describeDpmProduct(rogue.primary).find(" from backstabs"), std::string::npos);
    EXPECT_EQ(describeDpmProduct(HandExplanation{}), "");

    // An empty hand of a class other than Monk says why it does nothing.
    const HandsExplanation bare =
        explainHands(HandChoice::emptyHand(), HandChoice::noChoice(),
                     characterOf(ClassBit::Ranger, 60, 200), CalcSettings{});
    EXPECT_TRUE(hasLine(describeHand(bare.primary, ""), "Only a Monk fights bare-handed", "0"));
}

TEST(ExplanationTest, DpmChangesReadAsGainsAndLosses) {
    EXPECT_EQ(dpmChangeText(12.34), "+12.3");
    EXPECT_EQ(dpmChangeText(-0.46), "-0.5");
    EXPECT_EQ(dpmChangeText(-0.01), "0.0");
    EXPECT_EQ(dpmChangeText(0.0), "0.0");
}

} // namespace
} // namespace hiltmark
