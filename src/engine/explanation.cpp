/*
 * Rates a pair of hands, works out what one more point of haste, STR, level, skill or damage would
 * add, and turns the results into text. explainHands rates both hands once as a baseline, then
 * nextPointsOf changes one input at a time on copies and rates both hands again, so each gain is a
 * difference between two complete ratings. The describe functions do no rating: they read the
 * RatingTerms stored in a HandExplanation and word them, and so need one that explainHands has
 * filled. The functions share no state, and what passes between them is held in the returned
 * structs.
 */
#include "engine/explanation.h"

#include "engine/reference.h"
#include "engine/text.h"

#include <climits>

namespace hiltmark {

namespace {

// The two hands are kept as a pair because neither rates alone: the other hand's STR modification
// and haste enter this hand's figures.
struct BothHands {
    HandExplanation primary;
    HandExplanation offHand;
};

// A hand that is not rated, or whose weapon cannot swing or is too large to
// rate, has no figures (STR, haste, skill) of its own.
bool formsARating(const HandExplanation& hand) {
    // Both tests are needed. The rating sets an outcome of its own just for a hand that cannot
    // swing or is out of range, so the untouched terms of a hand without a choice would not stand
    // out by outcome.
    return hand.held != HandExplanation::Held::Nothing &&
           hand.terms.outcome == RatingTerms::Outcome::Rated;
}

// A rated hand holds its weapon, or nothing: bare-handed.
void holding(HandExplanation& hand, HandChoice choice) {
    if (const Weapon* w = choice.carried()) {
        hand.held = HandExplanation::Held::Weapon;
        hand.weaponName = w->name;
    } else {
        hand.held = HandExplanation::Held::BareHand;
    }
}

// Fills one HandExplanation per hand from the rating functions, which write the terms through the
// pointer they are given. nextPointsOf calls it again with changed inputs, so the baseline and the
// trial come from the same path and can be subtracted.
BothHands rateBoth(HandChoice primary, HandChoice offHand, const CharacterProfile& profile,
                   const CalcSettings& settings) {
    BothHands out;
    HandExplanation& p = out.primary;
    p.primaryHand = true;
    p.rating = ratePrimaryHand(primary, offHand, profile, settings, &p.terms);
    // Without an entry, held keeps its default Nothing, and that is what later marks the hand as
    // not rated.
    if (primary.hasEntry()) {
        holding(p, primary);
    }

    HandExplanation& o = out.offHand;
    o.primaryHand = false;
    const OffHandRating off = rateOffHand(primary, offHand, profile, settings, &o.terms);
    o.rating = off.rating;
    // A bash is not a weapon of the list, so it gets its own Held value and no name. If the off
    // hand is neither a bash nor rated, held stays Nothing.
    if (off.bash) {
        o.held = HandExplanation::Held::Bash;
    } else if (off.rated) {
        holding(o, offHand);
    }
    return out;
}

double totalOf(const BothHands& hands) {
    return hands.primary.rating.dpm + hands.offHand.rating.dpm;
}

// The next points of one hand, each rated again with both hands.
std::vector<NextPointWorth> nextPointsOf(const BothHands& now, bool primaryHand, HandChoice primary,
                                         HandChoice offHand, const CharacterProfile& profile,
                                         const CalcSettings& settings) {
    const HandExplanation& hand = primaryHand ? now.primary : now.offHand;
    const RatingTerms& t = hand.terms;
    const bool rated = formsARating(hand);
    std::vector<NextPointWorth> out;
    for (NextPoint what : nextPoints) {
        NextPointWorth worth;
        worth.what = what;
        // Fresh copies on each pass keep the points independent: the STR trial does not still
        // carry the haste added just before it.
        CharacterProfile changed = profile;
        HandChoice changedPrimary = primary;
        HandChoice changedOff = offHand;
        // Declared outside the switch so that the changed weapon is still alive when rateBoth runs
        // below, however HandChoice refers to it.
        Weapon improved;
        switch (what) {
        case NextPoint::WornHaste:
            // One percent above the worn haste that counts now: an item that
            // beats it. (Both hands count the same worn hastes.)
            worth.applies = rated;
            // The start is the haste that won, not the profile's own. With an item at 0.30 and a
            // weapon at 0.41, raising the item to 0.31 would change nothing, so the trial sets it
            // to 0.42.
            worth.from = t.wornHaste;
            worth.to = t.wornHaste + 0.01;
            changed.haste = worth.to;
            break;
        case NextPoint::Str:
            // The limit keeps the 16-bit value from wrapping from 65535 to 0. The figures shown
            // are the rating's STR, with both weapons' modifications, while the point itself is
            // added to the profile's base STR.
            worth.applies = rated && profile.str < 65535;
            worth.from = t.str;
            worth.to = t.str + 1;
            changed.str = static_cast<std::uint16_t>(profile.str + 1);
            break;
        case NextPoint::Level:
            worth.applies = rated && profile.level < highestLevel;
            worth.from = profile.level;
            worth.to = profile.level + 1;
            changed.level = static_cast<std::uint16_t>(profile.level + 1);
            break;
        case NextPoint::WeaponSkill: {
            // The cap is the one for the present level, so a skill at its cap has no next point
            // here even if the next level would raise it.
            const int cap = skillCap(profile.classBit, t.skill, profile.level);
            worth.applies = rated && t.skill != WeaponSkill::SkillNone && t.skillValue < cap;
            worth.from = t.skillValue;
            worth.to = t.skillValue + 1;
            if (worth.applies) {
                changed.setUnmaxedSkill(t.skill, static_cast<std::int16_t>(t.skillValue + 1));
            }
            break;
        }
        case NextPoint::WeaponDamage: {
            const Weapon* w = (primaryHand ? primary : offHand).carried();
            // A bare hand or a bash has no weapon record to improve. The INT_MAX test keeps the
            // increment below from overflowing.
            worth.applies = rated && hand.held == HandExplanation::Held::Weapon && w != nullptr &&
                            w->damage < INT_MAX;
            if (worth.applies) {
                improved = *w;
                ++improved.damage;
                worth.from = w->damage;
                worth.to = improved.damage;
                (primaryHand ? changedPrimary : changedOff) = HandChoice::holding(improved);
            }
            break;
        }
        }
        if (worth.applies) {
            // Both hands are rated again even though the point is listed under one, since STR,
            // level and worn haste reach both. A STR point may thus add 2 DPM to this hand and 3
            // to the total, the remaining 1 coming from the other hand.
            const BothHands after = rateBoth(changedPrimary, changedOff, changed, settings);
            const HandExplanation& afterHand = primaryHand ? after.primary : after.offHand;
            worth.handDpm = afterHand.rating.dpm - hand.rating.dpm;
            worth.totalDpm = totalOf(after) - totalOf(now);
        }
        // Points that do not apply are stored too, so the list stays parallel to nextPoints.
        out.push_back(worth);
    }
    return out;
}

std::string number(double value) {
    return formatText("%.2f", value);
}

// The plus sign is printed for gains as well, marking the figure as an addition to a hit rather
// than a value of its own.
std::string signedNumber(double value) {
    return formatText("%+.2f", value);
}

// A fraction as a percentage with up to four significant digits: "30 %",
// "17.93 %", "2.415 %".
std::string percent(double fraction) {
    return formatText("%.4g %%", fraction * 100);
}

// The answer is relative to the hand being described: one and the same weapon is "this weapon" in
// its own breakdown and "the other hand's weapon" in the other.
std::string hasteSource(HasteSource from, const std::string& hasteItemName) {
    switch (from) {
    case HasteSource::HasteItem:
        return hasteItemName.empty() ? "the haste item"
                                     : formatText("the haste item %s", hasteItemName.c_str());
    case HasteSource::ThisWeapon:
        return "this weapon";
    case HasteSource::OtherHandWeapon:
        return "the other hand's weapon";
    case HasteSource::Nothing:
        break;
    }
    return "nothing";
}

// Shared by the one-line product and the full breakdown, so both word it alike. For an off hand
// that dual wields, swingsPerMinute already includes the chance to swing, so no further factor
// appears. The factors are rounded for display, so multiplying the printed numbers can miss the
// printed DPM slightly.
std::string describeSwingProduct(const HandExplanation& hand) {
    const RatingTerms& t = hand.terms;
    std::string text = formatText("%s swings a minute x %s hit chance",
                                  number(t.swingsPerMinute).c_str(), percent(t.hitChance).c_str());
    if (t.doubleAttack) {
        text += formatText(" x (1 + %s double attack)", percent(t.doubleAttackChance).c_str());
    }
    return text + formatText(" x %s mean hit", number(t.meanHit).c_str());
}

} // namespace

HandsExplanation explainHands(HandChoice primary, HandChoice offHand,
                              const CharacterProfile& profile, const CalcSettings& settings) {
    const BothHands now = rateBoth(primary, offHand, profile, settings);
    HandsExplanation out;
    out.primary = now.primary;
    out.offHand = now.offHand;
    // Both lists are measured against the same baseline. A STR or level point changes the same
    // profile in either list, so its total is the same in both when both hands are rated; the two
    // rows must not be added together.
    out.primaryNext = nextPointsOf(now, true, primary, offHand, profile, settings);
    out.offHandNext = nextPointsOf(now, false, primary, offHand, profile, settings);
    return out;
}

std::string describeHandTitle(const HandExplanation& hand) {
    const char* side = hand.primaryHand ? "Primary hand" : "Off hand";
    const int dpm = truncateDpm(hand.rating.dpm);
    switch (hand.held) {
    case HandExplanation::Held::Weapon:
        return formatText("%s: %s, %d DPM", side, hand.weaponName.c_str(), dpm);
    case HandExplanation::Held::BareHand:
        return formatText("%s: bare-handed, %d DPM", side, dpm);
    case HandExplanation::Held::Bash:
        return formatText("%s: shield bash, %d DPM", side, dpm);
    case HandExplanation::Held::Nothing:
        break;
    }
    return formatText("%s: not rated", side);
}

// t.dpm is the final figure, backstabs included and floored at 0. The note about the floor comes
// last because the floor is applied to the whole sum, not to the swing part.
std::string describeDpmProduct(const HandExplanation& hand) {
    if (!formsARating(hand)) {
        return {};
    }
    const RatingTerms& t = hand.terms;
    std::string text = number(t.dpm) + " DPM = " + describeSwingProduct(hand);
    if (t.backstab) {
        text += " + " + number(t.backstabDpm) + " from backstabs";
    }
    if (t.dpmFloored) {
        text += ", below 0 and so counted as 0";
    }
    return text;
}

// Builds the lines from the stored terms alone. The three early returns must stay ahead of the
// rest, since those hands have no meaningful terms to print. Most optional lines are tied to a
// nonzero term or a flag, so a contribution that is absent leaves no row.
std::vector<ExplanationLine> describeHand(const HandExplanation& hand,
                                          const std::string& hasteItemName) {
    std::vector<ExplanationLine> lines;
    auto heading = [&lines](std::string text) { lines.push_back({true, std::move(text), {}}); };
    auto line = [&lines](std::string text, std::string figure) {
        lines.push_back({false, std::move(text), std::move(figure)});
    };
    const RatingTerms& t = hand.terms;

    if (hand.held == HandExplanation::Held::Nothing) {
        line(hand.primaryHand ? "Nothing is chosen for this hand, so it is not rated."
                              : "Nothing is chosen for this hand and no shield bash applies, so "
                                "it is not rated.",
             "0");
        return lines;
    }
    // A weapon is refused for a delay of 0 or below, which the text quotes; the same outcome on a
    // bare hand is explained by class instead.
    if (t.outcome == RatingTerms::Outcome::CannotSwing) {
        line(hand.held == HandExplanation::Held::BareHand
                 ? "Only a Monk fights bare-handed: an empty hand of this class does no damage."
                 : formatText("A delay of %d cannot swing: the hand does no damage.", t.delay),
             "0");
        return lines;
    }
    // An overflowing rating has its terms reset apart from the delay and the outcome, so one
    // sentence is what can be said.
    if (t.outcome == RatingTerms::Outcome::OutOfRange) {
        line("The weapon's figures are too large to rate: the hand counts as 0.", "0");
        return lines;
    }

    heading("Swings");
    if (hand.held == HandExplanation::Held::Bash) {
        line(formatText("A shield bash: damage %d and delay %d, whatever the shield", t.damage,
                        t.delay),
             "");
    }
    // Delay counts tenths of a second and a minute has 600 of them: delay 20 gives 30.00 swings.
    line(formatText("Swings per minute without haste (600 / delay %d)", t.delay),
         number(t.unhastedSwings));
    if (t.wornHasteFrom == HasteSource::Nothing) {
        line("Worn haste: none", percent(0));
    } else {
        line("Worn haste from " + hasteSource(t.wornHasteFrom, hasteItemName) +
                 " (only the largest worn haste counts)",
             percent(t.wornHaste));
    }
    if (t.spellHasteFrom != HasteSource::Nothing) {
        // These numbers are the inputs of the average on the next line, and it is that average,
        // not the full spell haste, that enters the swing rate.
        line(formatText("Haste proc of %s: %s for %d seconds, landing on %s of swings",
                        hasteSource(t.spellHasteFrom, hasteItemName).c_str(),
                        percent(t.spellHaste).c_str(), t.spellHasteSeconds,
                        percent(t.spellHasteChance).c_str()),
             "");
        line("Its average haste over a fight", "+" + percent(t.spellHasteEffect));
    }
    // Worn haste and the average spell haste are added before they multiply. 30 swings with 30 %
    // worn and 5 % average haste give 30 x 1.35 = 40.50.
    line("Swings per minute with haste", number(t.hastenedSwings));
    // A bash and the primary hand skip this step. With a 40 % chance, 40.50 hastened swings become
    // 16.20 off-hand swings.
    if (t.dualWield) {
        line("Chance to swing the off hand (Dual Wield)", percent(t.dualWieldChance));
        line("Off-hand swings per minute", number(t.swingsPerMinute));
    }

    heading("Hit chance");
    line("Chance that a swing hits", percent(t.hitChance));

    heading("Spread of a hit");
    line(formatText("STR: base %d, this weapon %+d, other hand %+d", t.baseStr, t.weaponStr,
                    t.otherHandStr),
         formatText("%d", t.str));
    // The temporary string gives %s a terminated buffer and lives until the call has finished.
    line(formatText("Skill: %s", std::string(skillName(t.skill)).c_str()),
         formatText("%d", t.skillValue));
    // What every hit gets besides the weapon's own damage comes first, so the
    // hits below can be shown as the main window shows them.
    if (t.damageBonus != 0) {
        line("Damage bonus of the primary hand, added to every hit", signedNumber(t.damageBonus));
    }
    // A proc whose damage would be negative was stored as 0 and gets no row here; the sentence
    // about procs that never heal covers it.
    if (t.procDirect != 0) {
        line(formatText("Direct damage proc: it lands on %s of swings, its average added to "
                        "every hit",
                        percent(t.procLandingChance).c_str()),
             signedNumber(t.procDirect));
    }
    if (t.procOverTime != 0) {
        line("Damage over time proc, shared out over the swings and added to every hit",
             signedNumber(t.procOverTime));
    }
    // hitsFloored is one flag for three causes: a negative curve point, a negative backstab and a
    // negative proc. The first two are worked out again here so that the proc sentence appears
    // just when neither of them explains the flag.
    const bool negativeFormula = t.formulaMode < 0 || t.formulaMax < 0;
    // A negative Backstab skill floors the backstab, said where it is shown.
    const bool backstabFloored = t.backstab && t.backstabSkill < 0 && t.damage > 0;
    if (t.hitsFloored && !negativeFormula && !backstabFloored) {
        line("A proc never heals: one that would take damage away counts as none", "");
    }
    const double added = t.damageBonus + t.procDirect + t.procOverTime;
    const char* addedName = t.damageBonus == 0                         ? "procs"
                            : t.procDirect == 0 && t.procOverTime == 0 ? "damage bonus"
                                                                       : "damage bonus and procs";
    // A hit as the main window shows it: what the formula gives, held to the
    // floor or the level cap where they change it, and what is added.
    const int capBelowLevel = t.levelCap == 20 ? 11 : 20;
    // formula is the uncapped result, weaponPart what the rating kept of it. At level 5, damage 15
    // with a bonus of 1 reads "2 x damage 15 = 30.00, held to 20 below level 11, + 1.00 damage
    // bonus" with the figure 21.00. If nothing is held or added, the formula equals the figure and
    // is not repeated.
    auto hit = [&](std::string text, double formula, double weaponPart) {
        const bool held = formula < 0 || (t.levelCap != 0 && formula > weaponPart);
        if (held || added != 0) {
            text += " = " + number(formula);
        }
        if (formula < 0) {
            text += ", counted as 0 (a hit never heals)";
        } else if (held) {
            text += formatText(", held to %d below level %d", t.levelCap, capBelowLevel);
        }
        if (added != 0) {
            text += formatText("%s + %s %s", held ? "," : "", number(added).c_str(), addedName);
        }
        line(std::move(text), number(weaponPart + added));
    };
    // The smallest hit has no formula, so the same value is passed twice and it never reads as
    // held.
    hit("Smallest hit", t.curveMin, t.curveMin);
    hit(formatText("Most frequent hit: 2 x damage %d", t.damage), t.formulaMode, t.curveMode);
    hit(formatText("Largest hit: (STR + skill) x damage %d / 100", t.damage), t.formulaMax,
        t.curveMax);
    // The weights are listed in the order of the three hits above: smallest, most frequent,
    // largest. They apply to the capped weapon parts; what is added comes on top unweighted,
    // because it is the same for each hit.
    std::string mean =
        formatText("Mean hit: the three weighted %s / %s / %s", percent(t.weightMin).c_str(),
                   percent(t.weightMagic).c_str(), percent(t.weightMax).c_str());
    if (added != 0) {
        mean += formatText(" = %s + %s %s", number(t.curveMean).c_str(), number(added).c_str(),
                           addedName);
    }
    line(std::move(mean), number(t.meanHit));

    heading("Double attack");
    if (t.doubleAttack) {
        line("Chance of a second swing (Double Attack)", percent(t.doubleAttackChance));
    } else {
        line("A shield bash gets no second swing", "");
    }

    heading("Damage per minute");
    line(describeSwingProduct(hand), number(t.swingDpm));
    // The shares below split the swing damage by source, each source times the same swings, hit
    // chance and double attack. With nothing added, the weapon's share would be the whole and the
    // row would repeat the line above.
    if (added != 0) {
        line("Of which from the weapon's own damage", number(t.curveDpm));
    }
    if (t.bonusDpm != 0) {
        line("Of which from the damage bonus", number(t.bonusDpm));
    }
    if (t.procDirectDpm != 0) {
        line("Of which from the direct damage proc", number(t.procDirectDpm));
    }
    if (t.procOverTimeDpm != 0) {
        line("Of which from the damage over time proc", number(t.procOverTimeDpm));
    }

    if (t.backstab) {
        heading("Backstab");
        line("Backstab skill", formatText("%d", t.backstabSkill));
        // The smallest backstab goes with the level alone, so with a light
        // dagger it can lie above the largest: each says where it comes from.
        line(t.backstabSmallest <= 50
                 ? std::string("Smallest backstab: the level (up to 50)")
                 : formatText("Smallest backstab: 1.5 x level %.0f", t.backstabSmallest / 1.5),
             number(t.backstabSmallest));
        line(backstabFloored
                 ? std::string("Most frequent backstab: below 0, so 0 (a hit never heals)")
                 : formatText("Most frequent backstab: 2 x skill %d x 0.04 x damage %d",
                              t.backstabSkill, t.damage),
             number(t.backstabMostFrequent));
        line("Extra from STR and damage on the largest", number(t.backstabExtra));
        line("Largest backstab", number(t.backstabLargest));
        // With largest 215.13, most frequent 160 and smallest 90 this gives 21.51 + 72 + 40.50 =
        // 134.01.
        line("Weighted backstab, 10 % / 45 % / 45 % of largest, most frequent, smallest",
             number(t.backstabWeighted));
        if (t.backstabDoubleAttack) {
            line("With Double Attack (from level 55)", number(t.backstabHit));
        }
        // The rate is that of a delay of 100, so 6 a minute before haste, and 7.80 with 30 % worn
        // haste and no haste proc.
        line("Backstabs per minute: one every ten seconds, hastened", number(t.backstabsPerMinute));
        line("Share of them made (readiness)", percent(t.backstabReadiness));
        line("From backstabs", number(t.backstabDpm));
    }
    if (t.dpmFloored) {
        line("A hand never does less than nothing: its DPM counts as 0", "");
    }
    heading("This hand");
    line("Damage per minute", number(t.dpm));
    return lines;
}

// The text depends on the hand as well as the point. An unrated hand gets plain names, since its
// from and to values do not come from a rating; otherwise the values that nextPointsOf stored are
// quoted.
std::string describeNextPoint(const NextPointWorth& worth, const HandExplanation& hand) {
    if (!formsARating(hand)) {
        // Nothing to go from: the point is named without figures.
        switch (worth.what) {
        case NextPoint::WornHaste:
            return "+1 % worn haste";
        case NextPoint::Str:
            return "+1 STR";
        case NextPoint::Level:
            return "+1 level";
        case NextPoint::WeaponSkill:
            return "+1 weapon skill";
        case NextPoint::WeaponDamage:
            // A weapon that cannot swing or is too large to rate also arrives here, so the wording
            // still depends on whether the hand holds one.
            return hand.held == HandExplanation::Held::Weapon ? "+1 damage on the weapon"
                                                              : "+1 damage (no weapon of its own)";
        }
    }
    switch (worth.what) {
    case NextPoint::WornHaste:
        return formatText("+1 %% worn haste (%s to %s)", percent(worth.from).c_str(),
                          percent(worth.to).c_str());
    case NextPoint::Str:
        return formatText("+1 STR (%.0f to %.0f)", worth.from, worth.to);
    case NextPoint::Level:
        // from is filled in even when the point does not apply, which lets the level be compared
        // here.
        if (!worth.applies && worth.from >= highestLevel) {
            return formatText("+1 level (%d is the highest)", highestLevel);
        }
        return formatText("+1 level (%.0f to %.0f)", worth.from, worth.to);
    case NextPoint::WeaponSkill: {
        const std::string name(skillName(hand.terms.skill));
        if (!worth.applies) {
            return formatText("+1 %s skill (at its cap)", name.c_str());
        }
        return formatText("+1 %s skill (%.0f to %.0f)", name.c_str(), worth.from, worth.to);
    }
    case NextPoint::WeaponDamage:
        if (!worth.applies) {
            return "+1 damage (no weapon of its own)";
        }
        return formatText("+1 damage on the weapon (%.0f to %.0f)", worth.from, worth.to);
    }
    return {};
}

// The bounds match rounding to one decimal: -0.04 and 0.04 both give "0.0" without a sign, while
// 0.05 already prints as "+0.1".
std::string dpmChangeText(double change) {
    // "-0.0" reads as a loss where nothing changed.
    if (change > -0.05 && change < 0.05) {
        return "0.0";
    }
    return formatText("%+.1f", change);
}

// The dash keeps a point that was never tried apart from one that was rated and gained nothing,
// which reads "0.0"; both have a stored change of 0.
std::string handChangeText(const NextPointWorth& worth) {
    return worth.applies ? dpmChangeText(worth.handDpm) : "-";
}

std::string totalChangeText(const NextPointWorth& worth) {
    return worth.applies ? dpmChangeText(worth.totalDpm) : "-";
}

} // namespace hiltmark
