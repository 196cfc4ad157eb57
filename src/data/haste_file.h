#pragma once

#include "data/safe_write.h"

#include <span>
#include <string>
#include <vector>

namespace hiltmark {

struct HasteItem {
    std::string name;
    double haste = 0.0; // a fraction: 0.25 is 25 %
    std::string notes;

    bool operator==(const HasteItem&) const = default;
};

// An entry of the main window's haste list: its text and the haste in tenths
// of a percent (12.5 % gives 125).
struct HasteEntry {
    std::string text;
    int value = 0;

    bool operator==(const HasteEntry&) const = default;
};

// The main window's entries: "-- None --" with value 0, then one per item in
// file order. A file that cannot be opened gives no entries at all.
std::vector<HasteEntry> loadHasteEntries(const std::string& path);

// The items for the Haste File dialog, in file order; none when the file is
// missing.
std::vector<HasteItem> loadHasteItems(const std::string& path);

// The items, in the order given, as a whole file, CR LF after each.
std::string hasteFileText(std::span<const HasteItem* const> items);

// Writes the items, in the order given, as the complete new file (CR LF).
WriteResult saveHasteItems(const std::string& path, std::span<const HasteItem* const> items);

} // namespace hiltmark
