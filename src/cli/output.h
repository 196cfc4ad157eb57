#pragma once

#include "cli/choices.h"
#include "engine/evaluation.h"
#include "engine/explanation.h"
#include "tools/finder_search.h"
#include "tools/log_compare.h"
#include "tools/log_split.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hiltmark::cli {

// Every result the command line prints is made here, with the main window's
// labels and number formats ("%d", "%.2f", "%d%%"), so a script reads the
// figures a user sees in the window.

// A figure that may be missing, as JSON: its value, or null.
template <typename T> nlohmann::ordered_json orNull(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// Rows of a text and its figures: the texts left-aligned, each column of
// figures right-aligned, as wide as its widest entry; a row without figures
// (a heading, a remark) as it is. With lastLeftAligned the table's last
// column is left-aligned, two blanks after the column before it. No blanks at
// the end of a line.
std::string columnsText(const std::vector<std::vector<std::string>>& rows,
                        bool lastLeftAligned = false);

// The main window's profile group, both hands' groups and the rating group,
// one "Label: value" line per field; a field the window leaves empty has no
// value.
std::string ratingReport(const Choices& choices, const Evaluation& evaluation);

// The same figures as numbers (texts in UTF-8): min, max, mode, mean and spm as the rating
// gives them (null where the window leaves the field empty), DPM, shares and
// total as the whole numbers shown. Each hand also carries the terms of its
// rating (null for a hand not rated), in the order the rating forms them and
// unrounded, and what the next point of each kind is worth.
nlohmann::ordered_json ratingJson(const Choices& choices, const Evaluation& evaluation,
                                  const HandsExplanation& explanation);

// The main window's "Why this DPM" for both hands, one after the other: the
// hand's title, its terms in words with their figures, and the next points
// with the change of the hand's and the total DPM.
std::string explanationReport(const Choices& choices, const HandsExplanation& explanation);

// "level,dpm", then one line per level from 1 to 60.
std::string careerCsv(const std::array<std::int32_t, careerLevels>& series);

// The finder's results list: each result's line as the list shows it, in the
// weapon file's bytes, each ended by LF, or with crlf by CR LF exactly as the
// finder's Save writes the list.
std::string finderListText(const std::vector<FinderResult>& results, FinderSearch search,
                           bool crlf);

// The search and its results as JSON (texts in UTF-8): each result's weapon
// name, rating, partner (null when none was needed) with partnerLow and
// partnerHigh, and its line.
nlohmann::ordered_json finderJson(const FinderQuery& query,
                                  const std::vector<FinderResult>& results);

// The statistics blocks a split wrote into one statistics file: one for each
// Go from the first that found a hit of its skill and kind on.
struct WrittenStatistics {
    std::string path;
    std::vector<std::string> blocks;
};

// Each statistics file headed by "==> PATH <==", its blocks as the file holds
// them but with the line ends of a terminal, files apart by an empty line.
std::string statisticsReport(const std::vector<WrittenStatistics>& files);

// The splitter's final tallies as numbers: for each of the five skills its
// normal and critical hits (null for a kind without hits) with sample size,
// minimum, maximum, mean, mode and the histogram in ascending damage; the
// files kept; where the last Go stopped ("end of log" or "empty line"). Each
// skill also gives its swings, landed hits, misses and avoided swings by
// kind; then the fight gap, the fights (start and end as counted in
// LogCounts, seconds, swings, distinctSeconds, rounds and by skill swings,
// landed and damage), the hit lines left out and the undated melee lines.
nlohmann::ordered_json splitJson(const LogSplitter& splitter, SplitStop lastStop);

// What a comparison was run with.
struct CompareSetting {
    std::string logPath;
    std::string name;
    int fightGap = 0;
    std::uint64_t longFightSeconds = 0;
    // What the log leaves out or cuts short (LogCounts), and its sentences.
    std::uint64_t leftOut = 0;
    std::uint64_t undated = 0;
    std::uint64_t clockSteppedBack = 0;
    std::vector<std::string> logNotes;
};

// The character and hands, the log, the hit rate that may be carried into the
// calculation options, then for each skill its heading, its figures as
// columns (measured, 95 % interval, predicted, ratio, verdict) and its notes.
std::string compareReport(const Choices& choices, const CompareSetting& setting,
                          const std::vector<SkillComparison>& comparisons);

// The same as numbers (texts in UTF-8): for each skill its counts, every
// figure with its interval (null for none), ratio and verdict, the implied
// hastes and the DPM with the measured rates (null without a long fight), and
// its notes; where two hands of a skill are told apart, how.
nlohmann::ordered_json compareJson(const Choices& choices, const CompareSetting& setting,
                                   const std::vector<SkillComparison>& comparisons);

} // namespace hiltmark::cli
