// What the compare verb prints.
#include "cli/output.h"

#include "cli/help_format.h"

#include "engine/codepage.h"
#include "engine/text.h"

namespace hiltmark::cli {

namespace {

std::string handText(const HandChoice& choice, const std::string& name) {
    return choice.hasEntry() ? name : std::string("no choice");
}

nlohmann::ordered_json intervalJson(const std::optional<Interval>& interval) {
    if (!interval) {
        return nullptr;
    }
    return {{"low", interval->low}, {"high", interval->high}};
}

// The figures under their heads: the labels and the verdicts left-aligned,
// the numbers right-aligned, each column as wide as its widest entry.
std::string figureTable(const std::vector<FigureRow>& figures, std::size_t width) {
    std::vector<std::vector<std::string>> rows = {
        {"", "measured", "95 % interval", "predicted", "ratio", "verdict"}};
    for (const FigureRow& r : figures) {
        rows.push_back({"  " + r.label, r.measured, r.interval, r.predicted, r.ratio, r.verdict});
    }
    return columnsText(rows, true, width);
}

const char* verdictKey(Verdict verdict) {
    switch (verdict) {
    case Verdict::Fits:
        return "fits";
    case Verdict::Above:
        return "above";
    case Verdict::Below:
        return "below";
    case Verdict::TooSmall:
        break;
    }
    return "too small a sample";
}

} // namespace

std::string compareReport(const Choices& choices, const CompareSetting& setting,
                          const std::vector<SkillComparison>& comparisons, std::size_t width) {
    const CharacterProfile& p = choices.profile;
    std::string out =
        formatText("Character: %s, level %d, base STR %d, haste %s\n",
                   classNameOf(p.classBit).c_str(), p.level, p.str, choices.hasteText.c_str());
    out += "Primary hand: " + handText(choices.primary, choices.primaryName) + "\n";
    out += "Off hand: " + handText(choices.offHand, choices.offHandName) + "\n";
    out += wrapText(formatText("Log: %s, character %s; a fight ends at a pause of more than %d s "
                               "and counts for the rates of time from %llu s on.",
                               setting.logPath.c_str(), setting.name.c_str(), setting.fightGap,
                               static_cast<unsigned long long>(setting.longFightSeconds)),
                    width - 2, 2) +
           "\n";
    const std::optional<double> rate = usableHitRate(comparisons);
    if (rate) {
        out += wrapText(formatText("The calculation options' hit chance is %.1f%%; the log's "
                                   "%.1f%% may take its place.",
                                   choices.settings.hitChance * 100.0, *rate * 100.0),
                        width - 2, 2) +
               "\n";
    }
    for (const SkillComparison& c : comparisons) {
        out += '\n' + wrapText(comparisonHeading(c), width - 2, 2) + '\n';
        out += figureTable(comparisonRows(c), width);
        for (const std::string& note : comparisonNotes(c, setting.longFightSeconds)) {
            out += "  " + wrapText(note, width - 4, 4) + '\n';
        }
    }
    return out;
}

nlohmann::ordered_json compareJson(const Choices& choices, const CompareSetting& setting,
                                   const std::vector<SkillComparison>& comparisons) {
    const CharacterProfile& p = choices.profile;
    nlohmann::ordered_json skills = nlohmann::ordered_json::array();
    for (const SkillComparison& c : comparisons) {
        const SkillMeasure& m = c.measure;
        nlohmann::ordered_json figures = nlohmann::ordered_json::array();
        for (const ComparedFigure& f : c.figures) {
            figures.push_back({
                {"figure", f.label},
                {"measured", f.measured},
                {"interval", intervalJson(f.interval)},
                {"predicted", f.predicted},
                {"ratio", f.predicted != 0.0 ? nlohmann::ordered_json(f.ratio) : nullptr},
                {"verdict", verdictKey(f.verdict)},
            });
        }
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
            {"roundsResolution",
             {{"low", m.roundsResolution.low}, {"high", m.roundsResolution.high}}},
            {"figures", figures},
            {"impliedHaste", orNull(c.impliedHaste)},
            {"impliedWornHaste", orNull(c.impliedWornHaste)},
            {"impliedSpellHaste", orNull(c.impliedSpellHaste)},
            {"dpmWithMeasuredRates", orNull(c.dpmWithMeasuredRates)},
            {"ratingDpm", c.prediction.ratingDpm},
            {"hitRateUsable", c.hitRateUsable},
            {"notes", comparisonNotes(c, setting.longFightSeconds)},
        });
    }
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
        {"skills", skills},
    };
}

} // namespace hiltmark::cli
