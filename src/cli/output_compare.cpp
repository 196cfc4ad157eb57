// What the compare verb prints.
#include "cli/output.h"

#include "engine/codepage.h"
#include "engine/text.h"

namespace hiltmark::cli {

namespace {

// The name goes out in the bytes Choices holds it in, while compareJson turns the same name into
// UTF-8 and gives null for a hand without a choice.
std::string handText(const HandChoice& choice, const std::string& name) {
    return choice.hasEntry() ? name : std::string("no choice");
}

// A missing interval becomes null as a whole, so a reader of the JSON tests the interval itself
// and then finds both bounds in it.
nlohmann::ordered_json intervalJson(const std::optional<Interval>& interval) {
    if (!interval) {
        return nullptr;
    }
    return {{"low", interval->low}, {"high", interval->high}};
}

// The figures under their heads: the labels and the verdicts left-aligned,
// the numbers right-aligned, each column as wide as its widest entry. The
// dash of a figure with nothing to measure is one column wide but three bytes
// long: it stands as one byte while the columns are measured.
std::string figureTable(const std::vector<FigureRow>& figures) {
    const std::string dash = nothingShown;
    // No cell may hold this byte of its own: the loop after columnsText turns each one it finds
    // into a dash.
    const std::string stand = "\x01";
    auto narrow = [&](std::string cell) {
        for (std::size_t at = cell.find(dash); at != std::string::npos; at = cell.find(dash, at)) {
            cell.replace(at, dash.size(), stand);
        }
        return cell;
    };
    std::vector<std::vector<std::string>> rows = {
        {"", "measured", "95 % interval", "predicted", "ratio", "verdict"}};
    for (const FigureRow& r : figures) {
        // Measured, interval and ratio can lack a figure, as in compareJson, where they may be
        // null; predicted is always a number there and is passed on as it is. The two leading
        // blanks set the labels in under the skill's heading.
        rows.push_back({"  " + r.label, narrow(r.measured), narrow(r.interval), r.predicted,
                        narrow(r.ratio), r.verdict});
    }
    std::string text = columnsText(rows, true);
    // The dashes come back only once the blanks are set: with all three bytes counted, a cell of
    // one dash would get two blanks fewer than it needs, and the columns after it would shift
    // left.
    for (std::size_t at = text.find(stand); at != std::string::npos; at = text.find(stand, at)) {
        text.replace(at, stand.size(), dash);
    }
    return text;
}

// The verdict as a key, null for none.
nlohmann::ordered_json verdictKey(Verdict verdict) {
    // There is no default label, so a compiler that checks switches over an enum can point out a
    // Verdict added without a key. None, and a value not listed, end in the null below.
    switch (verdict) {
    case Verdict::None:
        break;
    case Verdict::Fits:
        return "fits";
    case Verdict::Above:
        return "above";
    case Verdict::Below:
        return "below";
    case Verdict::TooSmall:
        return "too small a sample";
    case Verdict::InsideRange:
        return "inside the range";
    case Verdict::AboveRange:
        return "above the range";
    case Verdict::BelowRange:
        return "below the range";
    case Verdict::NoRepeat:
        return "no hit seen twice";
    }
    return nullptr;
}

nlohmann::ordered_json handJson(const HandShare& hand) {
    return {
        {"hand", hand.primary ? "primary" : "off"},
        {"landed", hand.landed},
        {"landedInterval", intervalJson(hand.landedInterval)},
        {"mean", hand.mean},
        {"meanInterval", intervalJson(hand.meanInterval)},
        {"dpm", hand.dpm},
        {"dpmInterval", intervalJson(hand.dpmInterval)},
    };
}

// Null says that the skill has no HandSeparation at all; with one whose separated is false the
// ranges and counts are still written, and the list of hands is empty.
nlohmann::ordered_json separationJson(const std::optional<HandSeparation>& separation) {
    if (!separation) {
        return nullptr;
    }
    const HandSeparation& h = *separation;
    // First stands for the primary hand and second for the off hand, so the order in which
    // HandSeparation is filled decides what the keys mean. A range becomes a plain array, as its
    // list begins with a number: 5 and 40 give [5,40], where intervalJson would give an object
    // with low and high.
    return {
        {"separated", h.separated},
        {"primaryRange", {h.firstLow, h.firstHigh}},
        {"offHandRange", {h.secondLow, h.secondHigh}},
        {"onlyPrimary", h.onlyFirst},
        {"onlyOffHand", h.onlySecond},
        {"either", h.either},
        {"beyond", h.beyond},
        {"eitherShare", h.eitherShare},
        {"startWeight", h.startWeight},
        {"primaryWeight", h.firstWeight},
        {"primaryWeightInterval", intervalJson(h.firstWeightInterval)},
        {"iterations", h.iterations},
        {"hands", h.separated
                      ? nlohmann::ordered_json::array({handJson(h.first), handJson(h.second)})
                      : nlohmann::ordered_json::array()},
    };
}

} // namespace

std::string compareReport(const Choices& choices, const CompareSetting& setting,
                          const std::vector<SkillComparison>& comparisons) {
    const CharacterProfile& p = choices.profile;
    std::string out =
        formatText("Character: %s, level %d, base STR %d, haste %s\n",
                   classNameOf(p.classBit).c_str(), p.level, p.str, choices.hasteText.c_str());
    out += "Primary hand: " + handText(choices.primary, choices.primaryName) + "\n";
    out += "Off hand: " + handText(choices.offHand, choices.offHandName) + "\n";
    // %llu needs an unsigned long long, and std::uint64_t is a plain unsigned long on some
    // platforms, hence the cast.
    out += formatText("Log: %s, character %s; a fight ends at a pause of more than %d s and "
                      "counts for the rates of time from %llu s on.\n",
                      setting.logPath.c_str(), setting.name.c_str(), setting.fightGap,
                      static_cast<unsigned long long>(setting.longFightSeconds));
    for (const std::string& note : setting.logNotes) {
        out += note + "\n";
    }
    // Without a skill whose hit rate can be used hitRateSource gives null and the sentence is left
    // out. Both rates are kept as fractions: 0.85 is printed as 85.0%.
    if (const SkillComparison* source = hitRateSource(comparisons)) {
        out += formatText("The calculation options' hit chance is %.1f%%; the log's %s hit rate "
                          "of %.1f%% may take its place.\n",
                          choices.settings.hitChance * 100.0,
                          std::string(splitSkillName(source->measure.skill)).c_str(),
                          source->measure.hitRate * 100.0);
    }
    for (const SkillComparison& c : comparisons) {
        out += '\n' + comparisonHeading(c) + '\n';
        // The notes follow the table with no line end added between them, so this counts on
        // columnsText ending the last row with one.
        out += figureTable(comparisonRows(c));
        for (const std::string& note : comparisonNotes(c, setting.longFightSeconds)) {
            out += "  " + note + '\n';
        }
    }
    return out;
}

// Reads the same comparisons as compareReport but writes numbers in place of formatted cells. The
// haste text and the weapon names are converted from Windows-1252; the path and the character's
// name go in as CompareSetting holds them, so the caller has to supply those in UTF-8.
nlohmann::ordered_json compareJson(const Choices& choices, const CompareSetting& setting,
                                   const std::vector<SkillComparison>& comparisons) {
    const CharacterProfile& p = choices.profile;
    // An explicit array, because a value made without one is null: with no comparisons the key
    // holds [].
    nlohmann::ordered_json skills = nlohmann::ordered_json::array();
    for (const SkillComparison& c : comparisons) {
        const SkillMeasure& m = c.measure;
        nlohmann::ordered_json figures = nlohmann::ordered_json::array();
        for (const ComparedFigure& f : c.figures) {
            figures.push_back({
                {"figure", f.label},
                {"measured", orNull(f.measured)},
                {"interval", intervalJson(f.interval)},
                {"predicted", f.predicted},
                {"ratio", orNull(f.ratio)},
                {"verdict", verdictKey(f.verdict)},
                {"verdictText", f.verdictText},
            });
        }
        // The notes are made with the same longFightSeconds as in compareReport, so both forms say
        // the same. An implied haste that could not be derived is null, which keeps it apart from
        // a haste of zero.
        skills.push_back({
            {"skill", std::string(splitSkillName(c.prediction.skill))},
            {"heading", comparisonHeading(c)},
            {"landed", m.landed},
            {"swings", m.swings},
            {"damage", m.damage},
            {"fights", m.fights},
            {"longFights", m.longFights},
            {"longFightSeconds", m.longFightSeconds},
            {"longFightRounds", m.longFightRounds},
            {"roundSeconds", m.roundSeconds},
            {"roundGaps", m.roundGaps},
            {"roundsResolution",
             {{"low", m.roundsResolution.low}, {"high", m.roundsResolution.high}}},
            {"figures", figures},
            {"impliedHaste", orNull(c.impliedHaste)},
            {"impliedWornHaste", orNull(c.impliedWornHaste)},
            {"impliedSpellHaste", orNull(c.impliedSpellHaste)},
            {"dpmWithMeasuredRates", orNull(c.dpmWithMeasuredRates)},
            {"meanIntervalMethod", m.mean.bootstrap ? "bootstrap" : "student t"},
            {"handSeparation", separationJson(c.hands)},
            {"ratingDpm", c.prediction.ratingDpm},
            {"hitRateUsable", c.hitRateUsable},
            {"notes", comparisonNotes(c, setting.longFightSeconds)},
        });
    }
    // hitChance and measuredHitRate stay fractions, 0.85 where the report prints 85.0%. The weapon
    // names and the skill are wrapped in ordered_json so that the nullptr on the other side of the
    // choice becomes JSON's null.
    return {
        {"log", setting.logPath},
        {"name", setting.name},
        {"fightGap", setting.fightGap},
        {"longFight", setting.longFightSeconds},
        {"class", classNameOf(p.classBit)},
        {"level", p.level},
        {"str", p.str},
        {"haste", windows1252ToUtf8(choices.hasteText)},
        {"primary", choices.primary.hasEntry()
                        ? nlohmann::ordered_json(windows1252ToUtf8(choices.primaryName))
                        : nullptr},
        {"offHand", choices.offHand.hasEntry()
                        ? nlohmann::ordered_json(windows1252ToUtf8(choices.offHandName))
                        : nullptr},
        {"hitChance", choices.settings.hitChance},
        {"measuredHitRate", orNull(usableHitRate(comparisons))},
        {"measuredHitRateSkill", hitRateSource(comparisons)
                                     ? nlohmann::ordered_json(std::string(splitSkillName(
                                           hitRateSource(comparisons)->measure.skill)))
                                     : nullptr},
        {"leftOut", setting.leftOut},
        {"undated", setting.undated},
        {"clockSteppedBack", setting.clockSteppedBack},
        {"logNotes", setting.logNotes},
        {"skills", skills},
    };
}

} // namespace hiltmark::cli
