/*
 * Turns ratings, explanations, career series and finder results into the text and JSON of the
 * command line. The functions build their results from their arguments and write to no stream. The
 * rating's text and JSON both go through HandFields and the valueFields table, so they agree on
 * names, figures and order; the breakdown goes through wrapText and columnsText instead. Text
 * keeps the Windows-1252 bytes of names, while JSON gets them as UTF-8. A figure that does not
 * apply is blank in the rating's text and null in JSON.
 */
#include "cli/output.h"

#include "cli/help_format.h"

#include "engine/codepage.h"
#include "engine/labels.h"
#include "engine/text.h"
#include "tools/finder_lines.h"

#include <algorithm>
#include <vector>

namespace hiltmark::cli {

namespace {

// The formats are passed by data(), which carries no length, so each must end in a NUL.
std::string integerText(int value) {
    return formatText(integerFormat.data(), value);
}
std::string ratingText(double value) {
    return formatText(ratingFormat.data(), value);
}
std::string percentText(int value) {
    return formatText(percentFormat.data(), value);
}

// What a hand's type, damage and delay fields show for its choice.
struct HandFields {
    std::string name;
    std::string type;
    std::string damage;
    std::string delay;
    // False when the hand's choice has no entry. The JSON then writes null for damage and delay,
    // which tells them from a real 0.
    bool hasWeaponFields = false;
    int damageValue = 0;
    int delayValue = 0;
};

// A choice without an entry gives blank fields. An entry that carries no weapon counts as hand to
// hand, with damage and delay worked out from the profile. The texts are made last, from the
// numbers, so both forms show the same values.
HandFields handFields(const HandChoice& choice, const std::string& shownName,
                      const CharacterProfile& profile) {
    HandFields f;
    if (!choice.hasEntry()) {
        return f;
    }
    f.name = shownName;
    f.hasWeaponFields = true;
    if (const Weapon* w = choice.carried()) {
        f.type = std::string(typeDisplayName(w->type));
        f.damageValue = w->damage;
        f.delayValue = w->delay;
    } else {
        f.type = std::string(typeDisplayName(WeaponType::HandToHand));
        f.damageValue = handToHandDamage(profile);
        f.delayValue = handToHandDelay(profile);
    }
    f.damage = integerText(f.damageValue);
    f.delay = integerText(f.delayValue);
    return f;
}

// The five value fields in the window's order: Min, Max, Mode, Mean, SPM.
struct ValueField {
    // The label serves the text report and the key the JSON; the member pointer picks the figure
    // out of a HandRating for both.
    const char* label;
    const char* key;
    double HandRating::*value;
};

constexpr ValueField valueFields[5] = {
    {"Min:", "min", &HandRating::minHit},          {"Max:", "max", &HandRating::maxHit},
    {"Mode:", "mode", &HandRating::modeHit},       {"Mean:", "mean", &HandRating::meanHit},
    {"SPM:", "spm", &HandRating::swingsPerMinute},
};

// Values start in column 31: two blanks, then the label padded to 28. The longest label used here,
// "Best non-weapon haste item:", has 27 characters and so keeps one blank before its value. A
// longer label would not be cut but would push its value right. The trimming stops at the previous
// line's end, as that is no blank.
void line(std::string& out, const char* label, const std::string& value) {
    out += formatText("  %-28s", label);
    out += value;
    // No trailing blanks after an empty field.
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    out += '\n';
}

// With showValues false the five labels still appear, with nothing after them, so the group keeps
// its number of lines.
void handGroup(std::string& out, const char* title, const HandFields& f, const HandRating& r,
               bool showValues) {
    out += title;
    out += '\n';
    line(out, "Name:", f.name);
    line(out, "Type:", f.type);
    line(out, "Damage:", f.damage);
    line(out, "Nom. Delay:", f.delay);
    for (const ValueField& v : valueFields) {
        line(out, v.label, showValues ? ratingText(r.*v.value) : std::string());
    }
}

// Keys come out in the order they are assigned here, as ordered_json keeps insertion order. The
// dpm and share are numbers even when the value fields are null.
nlohmann::ordered_json handJson(const HandFields& f, const HandRating& r, bool showValues, int dpm,
                                int share) {
    nlohmann::ordered_json hand;
    hand["name"] = windows1252ToUtf8(f.name);
    hand["type"] = f.type;
    hand["damage"] = f.hasWeaponFields ? nlohmann::ordered_json(f.damageValue) : nullptr;
    hand["delay"] = f.hasWeaponFields ? nlohmann::ordered_json(f.delayValue) : nullptr;
    for (const ValueField& v : valueFields) {
        hand[v.key] = showValues ? nlohmann::ordered_json(r.*v.value) : nullptr;
    }
    hand["dpm"] = dpm;
    hand["share"] = share;
    return hand;
}

// Nothing gives null, not a word, so a reader of the JSON can test for a source directly.
nlohmann::ordered_json hasteSourceJson(HasteSource from) {
    switch (from) {
    case HasteSource::HasteItem:
        return "hasteItem";
    case HasteSource::ThisWeapon:
        return "thisWeapon";
    case HasteSource::OtherHandWeapon:
        return "otherHandWeapon";
    case HasteSource::Nothing:
        break;
    }
    return nullptr;
}

// Rated leaves the switch and shares the final return, so a value with no case of its own would
// also read "rated".
nlohmann::ordered_json outcomeJson(RatingTerms::Outcome outcome) {
    switch (outcome) {
    case RatingTerms::Outcome::CannotSwing:
        return "cannotSwing";
    case RatingTerms::Outcome::OutOfRange:
        return "outOfRange";
    case RatingTerms::Outcome::Rated:
        break;
    }
    return "rated";
}

// The terms grouped as the breakdown lists them: swings, hit chance, the
// spread of a hit, double attack, the parts of the DPM, backstab, the DPM.
nlohmann::ordered_json termsJson(const HandExplanation& hand) {
    // An empty hand has no terms; null stands for the whole object, so the keys below exist only
    // for a hand that holds something.
    if (hand.held == HandExplanation::Held::Nothing) {
        return nullptr;
    }
    const RatingTerms& t = hand.terms;
    nlohmann::ordered_json json;
    json["outcome"] = outcomeJson(t.outcome);
    // A braced list whose elements are all pairs led by a string becomes a JSON object, with the
    // keys in the order written.
    json["swings"] = {
        {"delay", t.delay},
        {"unhasted", t.unhastedSwings},
        {"wornHaste", t.wornHaste},
        {"wornHasteFrom", hasteSourceJson(t.wornHasteFrom)},
        {"spellHaste", t.spellHaste},
        {"spellHasteSeconds", t.spellHasteSeconds},
        {"spellHasteChance", t.spellHasteChance},
        {"spellHasteFrom", hasteSourceJson(t.spellHasteFrom)},
        {"spellHasteEffect", t.spellHasteEffect},
        {"hastened", t.hastenedSwings},
        {"dualWield", t.dualWield},
        {"dualWieldChance", t.dualWieldChance},
        {"perMinute", t.swingsPerMinute},
    };
    json["hitChance"] = t.hitChance;
    const std::string_view skill = skillOptionName(t.skill);
    // Two members can be null here: skill when the weapon skill has no option name, and levelCap
    // when it is 0, which means that no cap is reported. The "floored" in this group tells of the
    // hit; the one at the top level further down tells of the DPM.
    json["hit"] = {
        {"baseStr", t.baseStr},
        {"weaponStr", t.weaponStr},
        {"otherHandStr", t.otherHandStr},
        {"str", t.str},
        {"skill", skill.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(skill)},
        {"skillValue", t.skillValue},
        {"min", t.curveMin},
        {"mode", t.curveMode},
        {"max", t.curveMax},
        {"levelCap", t.levelCap != 0 ? nlohmann::ordered_json(t.levelCap) : nullptr},
        {"weightMin", t.weightMin},
        {"weightMode", t.weightMagic},
        {"weightMax", t.weightMax},
        {"curveMean", t.curveMean},
        {"damageBonus", t.damageBonus},
        {"procLandingChance", t.procLandingChance},
        {"procDirect", t.procDirect},
        {"procOverTime", t.procOverTime},
        {"floored", t.hitsFloored},
        {"mean", t.meanHit},
    };
    json["doubleAttack"] = {{"applies", t.doubleAttack}, {"chance", t.doubleAttackChance}};
    json["dpmFrom"] = {
        {"hits", t.curveDpm},
        {"damageBonus", t.bonusDpm},
        {"procDirect", t.procDirectDpm},
        {"procOverTime", t.procOverTimeDpm},
    };
    // The key is written in both cases, so its presence says nothing; only a value other than null
    // means the hand backstabs.
    if (t.backstab) {
        json["backstab"] = {
            {"skill", t.backstabSkill},
            {"smallest", t.backstabSmallest},
            {"mostFrequent", t.backstabMostFrequent},
            {"extra", t.backstabExtra},
            {"largest", t.backstabLargest},
            {"weighted", t.backstabWeighted},
            {"doubleAttack", t.backstabDoubleAttack},
            {"hit", t.backstabHit},
            {"perMinute", t.backstabsPerMinute},
            {"readiness", t.backstabReadiness},
            {"dpm", t.backstabDpm},
        };
    } else {
        json["backstab"] = nullptr;
    }
    json["floored"] = t.dpmFloored;
    json["dpm"] = t.dpm;
    return json;
}

// WeaponDamage is the case that falls to the final return.
const char* nextPointKey(NextPoint what) {
    switch (what) {
    case NextPoint::WornHaste:
        return "wornHaste";
    case NextPoint::Str:
        return "str";
    case NextPoint::Level:
        return "level";
    case NextPoint::WeaponSkill:
        return "weaponSkill";
    case NextPoint::WeaponDamage:
        break;
    }
    return "weaponDamage";
}

// One entry per next point: what it is in words, and, where it applies, the
// value now and with the point and the change of the hand's and the total
// DPM (null where it does not).
nlohmann::ordered_json nextPointsJson(const HandExplanation& hand,
                                      const std::vector<NextPointWorth>& next) {
    // Made an array at once, so that a hand with no next points gives [] and not null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const NextPointWorth& worth : next) {
        // Figures of a point that does not apply are written as null, so that they cannot be taken
        // for a real change of 0.
        auto figure = [&worth](double value) {
            return worth.applies ? nlohmann::ordered_json(value) : nullptr;
        };
        list.push_back({
            {"what", nextPointKey(worth.what)},
            {"text", windows1252ToUtf8(describeNextPoint(worth, hand))},
            {"applies", worth.applies},
            {"from", figure(worth.from)},
            {"to", figure(worth.to)},
            {"hand", figure(worth.handDpm)},
            {"total", figure(worth.totalDpm)},
        });
    }
    return list;
}

// One hand's breakdown as the window's dialog shows it: the title, the terms
// (headings, then each term indented with its figure), the next points.
std::string handBreakdown(const HandExplanation& hand, const std::vector<NextPointWorth>& next,
                          const std::string& hasteItemName, std::size_t width) {
    // The first row holds the column headings. Group headings are added as single cells, so
    // columnsText leaves them out of its column widths and wraps them to the full width; only rows
    // with a figure shape the table.
    std::vector<std::vector<std::string>> terms = {
        {std::string(termsHeadings[0]), std::string(termsHeadings[1])}};
    for (const ExplanationLine& line : describeHand(hand, hasteItemName)) {
        if (line.heading) {
            terms.push_back({"  " + line.text});
        } else {
            terms.push_back({"      " + line.text, line.figure});
        }
    }
    // The two blanks before the first heading match those before each point's text, so the column
    // lines up on its left.
    std::vector<std::vector<std::string>> points = {{"  " + std::string(nextPointsHeadings[0]),
                                                     std::string(nextPointsHeadings[1]),
                                                     std::string(nextPointsHeadings[2])}};
    for (const NextPointWorth& worth : next) {
        points.push_back(
            {"  " + describeNextPoint(worth, hand), handChangeText(worth), totalChangeText(worth)});
    }
    const std::string product = describeDpmProduct(hand);
    // wrapText does not count the indent, so two columns are held back for it: at a width of 80
    // the text wraps at 78, and a further line takes 2 + 78 = 80. The width must be at least 2,
    // since the subtraction is unsigned. An empty product adds no line. columnsText ends its own
    // rows, so no line break follows it.
    return wrapText(describeHandTitle(hand), width - 2, 2) + "\n" +
           (product.empty() ? "" : wrapText(product, width - 2, 2) + "\n") +
           columnsText(terms, false, width) + wrapText(nextPointsCaption, width - 2, 2) + "\n" +
           columnsText(points, false, width);
}

} // namespace

// Measures the columns, narrows them in up to three steps until they fit, then writes the rows.
// Columns after the first are right-aligned, except a last one when lastLeftAligned is set. A row
// with text in its first cell alone ignores the columns and wraps to the full width. Widths count
// bytes, which equal characters in Windows-1252 text but not in UTF-8. Once the narrowest widths
// are reached, rows may still run past width.
std::string columnsText(const std::vector<std::vector<std::string>>& rows, bool lastLeftAligned,
                        std::size_t width) {
    // An empty row is searched from its begin, because stepping one cell on would pass its end.
    auto hasFigures = [](const std::vector<std::string>& row) {
        return std::any_of(row.begin() + (row.empty() ? 0 : 1), row.end(),
                           [](const std::string& cell) { return !cell.empty(); });
    };
    // Rows may differ in length: the list grows to the longest row with figures, and a shorter row
    // affects only the columns it has.
    std::vector<std::size_t> widths;
    for (const std::vector<std::string>& row : rows) {
        if (hasFigures(row)) {
            widths.resize(std::max(widths.size(), row.size()));
            for (std::size_t c = 0; c < row.size(); ++c) {
                widths[c] = std::max(widths[c], row[c].size());
            }
        }
    }
    // Too wide a table gives up width in its first column, whose texts wrap,
    // and then in a left-aligned last column; the figures stay on a row's
    // first line.
    constexpr std::size_t narrowestText = 24;
    constexpr std::size_t narrowestLast = 8;
    // Two blanks stand between columns, so widths of 60, 10 and 12 make 60 + 2 + 10 + 2 + 12 = 86.
    // The widths are captured by reference, so a call after a step sees the narrowed columns.
    auto tableWidth = [&widths] {
        std::size_t total = 0;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            total += (c == 0 ? 0 : 2) + widths[c];
        }
        return total;
    };
    // With columns of 60, 10 and 12 and a width of 80, the others take 26 and the first shrinks to
    // 54. At a width of 40 only 14 would be left, so it stops at 24 and the table is still 50
    // wide. A first column already under 24 keeps its width. The test against others keeps the
    // unsigned subtraction from wrapping round.
    if (!widths.empty() && tableWidth() > width) {
        const std::size_t others = tableWidth() - widths[0];
        widths[0] =
            std::max(std::min(widths[0], narrowestText), width > others ? width - others : 0);
    }
    // Decided after the first step, so the last column wraps only when narrowing the first was not
    // enough. Continuing at a width of 40, the others take 38 and leave 2, so the last column goes
    // from 12 to its floor of 8 and the table to 46.
    const bool lastWraps = lastLeftAligned && widths.size() > 1 && tableWidth() > width;
    if (lastWraps) {
        const std::size_t others = tableWidth() - widths.back();
        widths.back() =
            std::max(std::min(widths.back(), narrowestLast), width > others ? width - others : 0);
    }
    // On a narrow terminal the first column gives up more.
    constexpr std::size_t narrowestAtAll = 12;
    // In the same example the others now take 22, so the first column goes from 24 to 18 and the
    // table fits: 18 + 2 + 10 + 2 + 8 = 40.
    if (!widths.empty() && tableWidth() > width) {
        const std::size_t others = tableWidth() - widths[0];
        widths[0] =
            std::max(std::min(widths[0], narrowestAtAll), width > others ? width - others : 0);
    }
    // A cell in lines of the column's width, each line after the first the
    // further in by more blanks than the cell's own indent.
    auto wrapped = [](const std::string& cell, std::size_t within, std::size_t more) {
        // For an empty or blank cell the search finds nothing, and the minimum turns that into the
        // cell's size.
        const std::size_t lead = std::min(cell.find_first_not_of(' '), cell.size());
        // A cell that fits is returned whole, and so is one whose column has no room left after
        // the indent. The second test also keeps the subtraction below above zero.
        if (cell.size() <= within || within <= lead + more) {
            return std::vector<std::string>{cell};
        }
        // The lead is taken off before wrapping and put back by hand, as wrapText indents only the
        // lines after the first. A lead of 6 with 2 more in a column of 54 wraps at 46, and
        // further lines take 8 + 46 = 54.
        const std::string text =
            std::string(lead, ' ') +
            wrapText(std::string_view(cell).substr(lead), within - lead - more, lead + more);
        std::vector<std::string> lines;
        // The loop runs up to and including the size, so that an empty text would still give one
        // line. Without a further line break, end is the size and the next start lies beyond it,
        // which ends the loop.
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    };
    std::string out;
    for (const std::vector<std::string>& row : rows) {
        // A row with figures has been measured, so widths[0] exists whenever this is true; with no
        // such row, widths is empty and is not indexed.
        const bool figures = hasFigures(row);
        // The first column's texts go on two blanks in; a last column's
        // words simply run on.
        const std::vector<std::string> first =
            wrapped(row.empty() ? std::string() : row[0], figures ? widths[0] : width, 2);
        std::vector<std::string> last;
        // Only a row as long as the widest has a cell in the last column; the final cell of a
        // shorter row belongs to another column and is not wrapped.
        if (figures && lastWraps && row.size() == widths.size()) {
            last = wrapped(row.back(), widths.back(), 0);
        }
        // wrapped returns at least one line, so an empty row still prints as a blank line.
        const std::size_t count = std::max(first.size(), last.size());
        for (std::size_t i = 0; i < count; ++i) {
            std::string line = i < first.size() ? first[i] : std::string();
            if (figures) {
                // A first cell wider than its column gets no padding and pushes the figures right,
                // where a plain subtraction would wrap round.
                line.append(widths[0] - std::min(widths[0], line.size()), ' ');
                for (std::size_t c = 1; c < row.size(); ++c) {
                    const bool left = lastLeftAligned && c + 1 == widths.size();
                    // On lines after the first only a wrapped last cell has text left; the other
                    // cells are empty there.
                    const std::string& cell = !last.empty() && c + 1 == row.size()
                                                  ? (i < last.size() ? last[i] : std::string())
                                                  : (i == 0 ? row[c] : std::string());
                    // A figure is padded on its left: "12.5" in a column of 6 follows 2 + 6 - 4 =
                    // 4 blanks. On later lines shown is 0, so a figure's column is filled with
                    // blanks and the wrapped last column stays in place. A left-aligned cell gets
                    // just the gap of two.
                    const std::size_t shown = i == 0 || left ? cell.size() : 0;
                    line.append(left ? 2 : 2 + widths[c] - std::min(widths[c], shown), ' ');
                    line += cell;
                }
            }
            while (!line.empty() && line.back() == ' ') {
                line.pop_back();
            }
            out += line + '\n';
        }
    }
    return out;
}

// The haste line shows the text of the choice, whereas ratingJson gives the profile's item name
// and its haste as a number. The text is left in its own encoding.
std::string ratingReport(const Choices& choices, const Evaluation& e) {
    const CharacterProfile& profile = choices.profile;
    std::string out = "Profile\n";
    line(out, "Class:", classNameOf(profile.classBit));
    line(out, "Level:", integerText(profile.level));
    line(out, "Base STR:", integerText(profile.str));
    line(out, "Best non-weapon haste item:", choices.hasteText);

    handGroup(out, "Primary hand weapon", handFields(choices.primary, choices.primaryName, profile),
              e.primary, e.primaryShowsValues);
    handGroup(out, "Off hand weapon", handFields(choices.offHand, choices.offHandName, profile),
              e.offHand, e.offHandShowsValues);

    out += "Damage/minute rating\n";
    line(out, "Primary hand:", integerText(e.primaryDpm) + "  " + percentText(e.primaryShare));
    // A bash takes the off hand's place in the rating, so the label changes while the figures come
    // from the same two members.
    line(out, e.offHandIsBash ? "Bash:" : "Off hand:",
         integerText(e.offHandDpm) + "  " + percentText(e.offHandShare));
    line(out, "Total:", integerText(e.totalDpm));
    return out;
}

// Joins the evaluation, which gives the figures shown, to the explanation, which gives the terms
// and next points behind them. Both must come from these same choices, or a hand's dpm and its
// terms would disagree.
nlohmann::ordered_json ratingJson(const Choices& choices, const Evaluation& e,
                                  const HandsExplanation& x) {
    const CharacterProfile& profile = choices.profile;
    nlohmann::ordered_json json;
    json["profile"] = {
        {"class", classNameOf(profile.classBit)},
        {"level", profile.level},
        {"str", profile.str},
        {"hasteItem", windows1252ToUtf8(profile.hasteItemName)},
        {"haste", profile.haste},
    };
    json["primary"] = handJson(handFields(choices.primary, choices.primaryName, profile), e.primary,
                               e.primaryShowsValues, e.primaryDpm, e.primaryShare);
    json["primary"]["terms"] = termsJson(x.primary);
    json["primary"]["nextPoints"] = nextPointsJson(x.primary, x.primaryNext);
    // The off hand is built apart and stored once complete. Its "rated" and "bash" keys have no
    // counterpart in the primary hand.
    nlohmann::ordered_json off =
        handJson(handFields(choices.offHand, choices.offHandName, profile), e.offHand,
                 e.offHandShowsValues, e.offHandDpm, e.offHandShare);
    off["rated"] = e.offHandRated;
    off["bash"] = e.offHandIsBash;
    off["terms"] = termsJson(x.offHand);
    off["nextPoints"] = nextPointsJson(x.offHand, x.offHandNext);
    json["offHand"] = off;
    json["total"] = e.totalDpm;
    return json;
}

// The width is passed on as it is, so handBreakdown's minimum of 2 holds for callers here too.
std::string explanationReport(const Choices& choices, const HandsExplanation& x,
                              std::size_t width) {
    const std::string& hasteItem = choices.profile.hasteItemName;
    return handBreakdown(x.primary, x.primaryNext, hasteItem, width) + "\n" +
           handBreakdown(x.offHand, x.offHandNext, hasteItem, width);
}

// Level 1 stands at index 0, so the loop covers the array exactly. The cast gives %d the int it
// expects, whatever type std::int32_t is.
std::string careerCsv(const std::array<std::int32_t, careerLevels>& series) {
    std::string out = "level,dpm\n";
    for (int level = 1; level <= careerLevels; ++level) {
        out += formatText("%d,%d\n", level, static_cast<int>(series[level - 1]));
    }
    return out;
}

// Both forms start from the same lines and differ in how these are joined. Without crlf each line
// ends in a single LF, and no results give an empty text.
std::string finderListText(const std::vector<FinderResult>& results, FinderSearch search,
                           bool crlf) {
    std::vector<std::string> lines;
    lines.reserve(results.size());
    for (const FinderResult& result : results) {
        lines.push_back(finderLine(result, search));
    }
    if (crlf) {
        return finderFileText(lines);
    }
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += '\n';
    }
    return text;
}

nlohmann::ordered_json finderJson(const FinderQuery& query,
                                  const std::vector<FinderResult>& results) {
    // Indexed by the number behind query.search, so the names must follow the order of that enum
    // and its values must run from 0 to 2. A new kind of search needs a name here.
    constexpr const char* searchNames[] = {"primary", "off", "both"};
    nlohmann::ordered_json json;
    json["search"] = searchNames[static_cast<int>(query.search)];
    json["threshold"] = query.threshold;
    json["sort"] = query.order == FinderOrder::Rating ? "rating" : "alpha";
    json["label"] = finderCountLabel(results.size());
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FinderResult& result : results) {
        nlohmann::ordered_json entry;
        entry["name"] = windows1252ToUtf8(result.weapon->name);
        entry["rating"] = result.rating;
        // A partnerLow of 0 marks a result without a partner: the name becomes null, while the two
        // partner figures are still written as numbers.
        entry["partnerName"] = result.partnerLow != 0
                                   ? nlohmann::ordered_json(windows1252ToUtf8(result.partnerName))
                                   : nullptr;
        entry["partnerLow"] = result.partnerLow;
        entry["partnerHigh"] = result.partnerHigh;
        entry["line"] = windows1252ToUtf8(finderLine(result, query.search));
        list.push_back(std::move(entry));
    }
    json["results"] = std::move(list);
    return json;
}

} // namespace hiltmark::cli
