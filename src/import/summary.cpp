/*
 * Puts the counts of an import and of its merge into sentences. Nothing is counted afresh except
 * the reports, which are split into rows left out and items without a spell. Wording that depends
 * on a number goes through countText, and replacedCount decides what counts as replaced.
 */
#include "import/summary.h"

namespace hiltmark {

// Only exactly 1 takes the singular, so zero reads "0 weapons".
std::string countText(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string importSummaryText(const ServerImport& imported, const MergeCount& weapons,
                              const MergeCount& hasteItems, std::string_view weaponFile,
                              std::string_view hasteFile) {
    return "The server's tables hold " +
           countText(imported.weapons.size(), "melee weapon", "melee weapons") + " and " +
           countText(imported.hasteItems.size(), "haste item", "haste items") +
           ".\n\nAlready in your files by name: " + std::to_string(weapons.known) +
           " of the weapons (" + std::string(weaponFile) + ") and " +
           std::to_string(hasteItems.known) + " of the haste items (" + std::string(hasteFile) +
           ").";
}

std::string importReportsText(const std::vector<ImportReport>& reports, std::size_t shown) {
    if (reports.empty()) {
        return {};
    }
    // A report that is not marked as skipped stands for an item without its spell. Three reports
    // with one skipped give "1 row could not be read and is left out; 2 items lack a spell".
    std::size_t skipped = 0;
    for (const ImportReport& report : reports) {
        skipped += report.skipped;
    }
    std::string text =
        "\n\n" +
        countText(skipped, "row could not be read and is", "rows could not be read and are") +
        " left out";
    if (reports.size() > skipped) {
        text += "; " + countText(reports.size() - skipped, "item lacks", "items lack") + " a spell";
    }
    text += ':';
    // Five reports with shown at 3 give three lines and "... and 2 more."; with shown at 0 only
    // the closing line appears.
    for (std::size_t i = 0; i < reports.size() && i < shown; ++i) {
        text += "\n" + reportText(reports[i]);
    }
    if (reports.size() > shown) {
        text += "\n... and " + std::to_string(reports.size() - shown) + " more.";
    }
    return text;
}

// Names already in the file count as replaced only under the Replace rule; under any other rule
// the file's own records stay and the count is 0.
std::size_t replacedCount(const MergeCount& count, ExistingNames rule) {
    return rule == ExistingNames::Replace ? count.known : 0;
}

std::string importResultText(const MergeCount& weapons, const MergeCount& hasteItems,
                             ExistingNames rule, bool written) {
    return std::string(written ? "Added " : "Would add ") +
           countText(weapons.added, "weapon", "weapons") + " and " +
           countText(hasteItems.added, "haste item", "haste items") +
           (written ? "; replaced " : "; would replace ") +
           countText(replacedCount(weapons, rule), "weapon", "weapons") + " and " +
           countText(replacedCount(hasteItems, rule), "haste item", "haste items") + ".";
}

} // namespace hiltmark
