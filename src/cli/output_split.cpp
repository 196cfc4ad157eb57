// What the split verb prints.
#include "cli/output.h"

#include <algorithm>

namespace hiltmark::cli {

namespace {

// The statistics files end their lines with CR LF; a terminal, and the tools
// a script pipes the output into, take LF.
void appendWithLineFeeds(std::string& out, std::string_view text) {
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR is
    // kept. The bounds test comes before the look ahead, so a CR at the very end of the text is
    // kept too.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            continue;
        }
        out.push_back(text[at]);
    }
}

// A kind without hits returns null before hitStatistics is called, so no minimum, mean or mode is
// asked of an empty sample.
nlohmann::ordered_json statisticsJson(const HitTallies& tallies) {
    if (tallies.empty()) {
        return nullptr;
    }
    const HitStatistics s = hitStatistics(tallies.cells());
    // The sort works on a copy, since the tallies are const and keep their cells in their own
    // order. The figures above are taken from that unsorted order; only the histogram is
    // ascending.
    std::vector<HitTally> ascending = tallies.cells();
    std::sort(ascending.begin(), ascending.end(),
              [](const HitTally& a, const HitTally& b) { return a.damage < b.damage; });
    nlohmann::ordered_json histogram = nlohmann::ordered_json::array();
    for (const HitTally& cell : ascending) {
        histogram.push_back({{"damage", cell.damage}, {"count", cell.count}});
    }
    return {
        {"sampleSize", s.sampleSize},
        {"minimum", s.minimum},
        {"maximum", s.maximum},
        {"mean", s.mean},
        {"mode", s.mode},
        {"histogram", histogram},
    };
}

// NothingToRead and EndOfLog give the same text, so a script cannot tell them apart by "stop".
// Both leave the switch for the final return.
const char* stopName(SplitStop stop) {
    switch (stop) {
    case SplitStop::EmptyLine:
        return "empty line";
    case SplitStop::Cancelled:
        return "cancelled";
    case SplitStop::NothingToRead:
    case SplitStop::EndOfLog:
        break;
    }
    return "end of log";
}

// Only skills with at least one swing in the fight get a key, unlike in splitJson, which lists
// every skill. Starting from object() keeps "skills" an empty object, not null, when no skill
// swung.
nlohmann::ordered_json fightJson(const Fight& fight) {
    nlohmann::ordered_json skills = nlohmann::ordered_json::object();
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        // One index serves the three parallel arrays for swings, landed hits and damage, so they
        // must share the order of the skill numbers.
        const auto s = static_cast<std::size_t>(skill);
        if (fight.skillSwings[s] > 0) {
            skills[std::string(splitSkillName(skill))] = {
                {"swings", fight.skillSwings[s]},
                {"landed", fight.skillLanded[s]},
                {"damage", fight.skillDamage[s]},
            };
        }
    }
    return {
        {"start", fight.start},
        {"end", fight.end},
        {"seconds", fight.seconds()},
        {"swings", fight.swings},
        {"distinctSeconds", fight.distinctSeconds},
        {"rounds", fight.rounds},
        {"skills", skills},
    };
}

} // namespace

std::string statisticsReport(const std::vector<WrittenStatistics>& files) {
    std::string out;
    for (const WrittenStatistics& file : files) {
        // The output is empty only before the first file, because each file adds its heading even
        // without blocks. Two files A and B, each with the block "x\r\n", give "==> A
        // <==\nx\n\n==> B <==\nx\n".
        out += out.empty() ? "" : "\n";
        out += "==> " + file.path + " <==\n";
        for (const std::string& block : file.blocks) {
            appendWithLineFeeds(out, block);
        }
    }
    return out;
}

// The splitter is only read here and does the counting itself; the stop is handed in separately by
// the caller. Keys come out in the order they are inserted, as ordered_json keeps it.
nlohmann::ordered_json splitJson(const LogSplitter& splitter, SplitStop lastStop) {
    nlohmann::ordered_json skills = nlohmann::ordered_json::object();
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        const SkillCounts& counts = splitter.counts().skills[static_cast<std::size_t>(skill)];
        nlohmann::ordered_json avoided = nlohmann::ordered_json::object();
        // Every kind of avoidance gets its key, with 0 where none was counted, so the object has
        // the same keys for each skill.
        for (int kind = 0; kind < avoidanceKindCount; ++kind) {
            avoided[std::string(avoidanceName(static_cast<Avoidance>(kind)))] =
                counts.avoided[static_cast<std::size_t>(kind)];
        }
        skills[std::string(splitSkillName(skill))] = {
            {"normal", statisticsJson(splitter.tallies(skill, HitKind::Normal))},
            {"critical", statisticsJson(splitter.tallies(skill, HitKind::Critical))},
            {"swings", counts.swings()},
            {"landed", counts.landed()},
            {"misses", counts.misses},
            {"avoided", avoided},
        };
    }
    // The files in the order of the statistics blocks: normal hits first.
    for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
        for (int skill = 0; skill < splitSkillCount; ++skill) {
            // A skill and kind whose statistics were not written adds nothing. Otherwise two paths
            // are added, the hit file and then its statistics file, so the list always holds whole
            // pairs.
            if (splitter.statisticsWritten(skill, kind)) {
                files.push_back(splitter.outputPath(hitFileName(skill, kind)));
                files.push_back(splitter.outputPath(statisticsFileName(skill, kind)));
            }
        }
    }
    nlohmann::ordered_json fights = nlohmann::ordered_json::array();
    for (const Fight& fight : splitter.counts().fights) {
        fights.push_back(fightJson(fight));
    }
    return {
        {"stop", stopName(lastStop)},
        {"files", files},
        {"skills", skills},
        {"fightGap", splitter.counts().fightGap},
        {"fights", fights},
        {"leftOut", splitter.counts().leftOut},
        {"undated", splitter.counts().undated},
    };
}

} // namespace hiltmark::cli
