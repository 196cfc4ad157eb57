#pragma once

// Why a hand rates what it does, and what the next point of haste, STR, level,
// skill or damage is worth: for the main window's "Why?" and for any front end
// that prints the same figures.

#include "engine/character.h"
#include "engine/evaluation.h"
#include "engine/rating.h"
#include "engine/settings.h"
#include "engine/weapon.h"

#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// One hand as the main window rates it, with the terms of its rating.
struct HandExplanation {
    enum class Held {
        Nothing,  // no choice and no bash: the hand is not rated
        Weapon,   // a weapon of the list
        BareHand, // "-- None --" or "Fist"
        Bash,     // the shield bash of an empty off hand
    };
    Held held = Held::Nothing;
    bool primaryHand = true;
    std::string weaponName; // for Held::Weapon
    HandRating rating;
    RatingTerms terms; // all zeros for Held::Nothing
};

// What one more point of something is worth, in the order they are listed.
enum class NextPoint { WornHaste, Str, Level, WeaponSkill, WeaponDamage };
inline constexpr NextPoint nextPoints[] = {NextPoint::WornHaste, NextPoint::Str, NextPoint::Level,
                                           NextPoint::WeaponSkill, NextPoint::WeaponDamage};

struct NextPointWorth {
    NextPoint what = NextPoint::WornHaste;
    // False where there is no next point: a skill at its cap, the highest
    // level, a hand without a weapon of its own to improve, a hand not rated.
    bool applies = false;
    // The value now and with the point: the worn haste that counts as a
    // fraction (+0.01), the rating's STR (+10), the level (+1), the hand's
    // weapon skill (+1), the weapon's damage (+1).
    double from = 0.0;
    double to = 0.0;
    // The change of this hand's DPM and of the total, rated again with the
    // point added (unrounded figures, so small gains show).
    double handDpm = 0.0;
    double totalDpm = 0.0;
};

struct HandsExplanation {
    HandExplanation primary;
    HandExplanation offHand;
    std::vector<NextPointWorth> primaryNext; // one per nextPoints entry
    std::vector<NextPointWorth> offHandNext;
};

// Rates both hands as evaluateHands does, keeping the terms, and rates them
// again with each next point. The highest level for a next level is 60.
HandsExplanation explainHands(HandChoice primary, HandChoice offHand,
                              const CharacterProfile& profile, const CalcSettings& settings);

// One line of an explanation in words: a heading (no figure) or a term and
// its figure as a player reads it ("20.00", "30 %", "+11.00").
struct ExplanationLine {
    bool heading = false;
    std::string text;
    std::string figure;
};

// The headings a breakdown lists its lines under: the terms and their
// figures, then the next points with the change of the hand and of the total.
inline constexpr std::string_view termsHeadings[2] = {"How the rating forms it", "Figure"};
inline constexpr std::string_view nextPointsCaption =
    "What the next point is worth (rated again with it):";
inline constexpr std::string_view nextPointsHeadings[3] = {"Added", "This hand", "Total"};

// "Primary hand: Iron Longsword, 123 DPM", "Off hand: shield bash, 40 DPM",
// "Off hand: not rated" and the like: what a breakdown is of.
std::string describeHandTitle(const HandExplanation& hand);

// The product that makes a rated hand's DPM, in one line: "870.12 DPM = 31.20
// swings a minute x 60 % hit chance x (1 + 61 % double attack) x 28.87 mean
// hit", with "+ ... from backstabs" for a Rogue's; empty for a hand not rated.
std::string describeDpmProduct(const HandExplanation& hand);

// The terms of a hand in words, in the order the rating forms them. The haste
// item's name is the profile's (a rating works on a copy without it).
std::vector<ExplanationLine> describeHand(const HandExplanation& hand,
                                          const std::string& hasteItemName);

// "+1 % worn haste (30 % to 31 %)", "+1 STR (200 to 201)" and so on; for a
// point that does not apply, why not ("+1 level (65 is the highest)").
std::string describeNextPoint(const NextPointWorth& worth, const HandExplanation& hand);

// A change of DPM as it is listed: "+12.3", "-0.4", "0.0".
std::string dpmChangeText(double change);

// The change of the hand's and of the total DPM as a breakdown lists them;
// "-" for a point that does not apply.
std::string handChangeText(const NextPointWorth& worth);
std::string totalChangeText(const NextPointWorth& worth);

} // namespace hiltmark
