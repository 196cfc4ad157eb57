#pragma once

#include "import/merge.h"
#include "import/server_tables.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// The sentences in which the window and the command line tell what an import
// holds and what it did, so both give the same counts in the same words.

// "1 haste item", "3 haste items".
std::string countText(std::size_t n, std::string_view one, std::string_view many);

// "The server's tables hold 3 melee weapons and 1 haste item.\n\nAlready in
// your files by name: 1 of the weapons (FILE) and 0 of the haste items
// (FILE)." with the counts of a merge that keeps the files' records.
std::string importSummaryText(const ServerImport& imported, const MergeCount& weapons,
                              const MergeCount& hasteItems, std::string_view weaponFile,
                              std::string_view hasteFile);

// "\n\n1 row could not be read and is left out; 2 items lack a spell:" and
// the first `shown` reports of the tables a line each, then "... and N
// more."; empty when there are none.
std::string importReportsText(const std::vector<ImportReport>& reports, std::size_t shown);

// How many of the file's names the imported records take over.
std::size_t replacedCount(const MergeCount& count, ExistingNames rule);

// "Added 2 weapons and 1 haste item; replaced 1 weapon and 0 haste items.",
// or "Would add ...; would replace ..." for an import not written.
std::string importResultText(const MergeCount& weapons, const MergeCount& hasteItems,
                             ExistingNames rule, bool written);

} // namespace hiltmark
