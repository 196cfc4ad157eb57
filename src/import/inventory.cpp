/*
 * Turns the inventory list a game client writes into a record of which weapons of the weapon file
 * the character owns. A file or a text in memory goes line by line through one shared reader,
 * which checks the header and then keeps a line as an item, passes over it, or records why it was
 * left out. The items are matched against the weapon list, first by server item number and then by
 * exact name. The match holds pointers into that list, so the list must stay unchanged while the
 * match is in use.
 */
#include "import/inventory.h"

#include "data/file_path.h"
#include "data/line_reader.h"
#include "engine/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <unordered_map>

namespace hiltmark {

namespace {

// The worn slots under every name the game's clients write for them; a
// doubled slot comes numbered ("Ear1", "Ear2") or twice under one name
// ("Ear", "Ear" or "Fingers", "Fingers").
constexpr std::array<std::string_view, 30> wornSlots = {
    "Charm",     "Ear",     "Ears",      "Ear1",        "Ear2",    "Head",    "Face",    "Neck",
    "Shoulders", "Arms",    "Back",      "Wrist",       "Wrists",  "Wrist1",  "Wrist2",  "Range",
    "Hands",     "Primary", "Secondary", "Finger",      "Fingers", "Finger1", "Finger2", "Chest",
    "Legs",      "Feet",    "Waist",     "PowerSource", "Ammo",    "Cursor"};

// The rows of coin: "General-Coin", "Bank-Coin" and the like.
bool isCoinRow(std::string_view location) {
    constexpr std::string_view coin = "-Coin";
    if (!location.ends_with(coin)) {
        return false;
    }
    const std::string_view where = location.substr(0, location.size() - coin.size());
    return where == "General" || where == "Bank" || where == "SharedBank" || where == "Held" ||
           where == "Cursor";
}

// "Name", "Name7" or "Name7-Slot3": a container by its number, or a slot in it.
bool isNumberedSlot(std::string_view location, std::string_view name, bool numbered) {
    if (!location.starts_with(name)) {
        return false;
    }
    // For "General3-Slot2" under the name "General", rest goes from "3-Slot2" to "-Slot2" to "2"
    // and ends empty, which is accepted.
    std::string_view rest = location.substr(name.size());
    // Eats the leading digits of rest and tells whether there were any, so each call moves the
    // parse forward.
    auto digits = [&rest] {
        std::size_t n = 0;
        while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') {
            ++n;
        }
        rest.remove_prefix(n);
        return n > 0;
    };
    // "Held" needs no number and skips this step; "General-Coin" fails here because no digit
    // follows the name.
    if (numbered && !digits()) {
        return false;
    }
    if (rest.empty()) {
        return true;
    }
    constexpr std::string_view slot = "-Slot";
    if (!rest.starts_with(slot)) {
        return false;
    }
    rest.remove_prefix(slot.size());
    // digits() has to run first, since it is what empties rest; "General3-Slot2x" leaves "x" and
    // is refused.
    return digits() && rest.empty();
}

// Reads the lines that nextLine hands out (without their line breaks).
template <typename NextLine> Inventory readLines(const std::string& name, NextLine&& nextLine) {
    Inventory inventory;
    std::string line;
    if (!nextLine(line) || tabFields(line).front() != "Location") {
        inventory.error = name + " is not an inventory file: its first line does not begin "
                                 "with the column \"Location\".";
        return inventory;
    }
    std::size_t lineNumber = 1;
    while (nextLine(line)) {
        ++lineNumber;
        if (line.empty()) {
            continue;
        }
        auto problem = [&](std::string text) {
            inventory.problems.push_back({lineNumber, std::move(text)});
        };
        // Checked before the line is split, so that a line cut short by the reader is not taken
        // for a complete one.
        if (line.size() > longestInventoryLine) {
            problem("is longer than " + groupedCount(longestInventoryLine) +
                    " bytes, which no slot line comes near");
            continue;
        }
        const std::vector<std::string_view> fields = tabFields(line);
        // Empty slots and coin rows are no news, whatever else they hold.
        if (isCoinRow(fields[0]) ||
            (fields.size() > 1 && (fields[1] == "Empty" || fields[1] == "Currency"))) {
            continue;
        }
        // Stands after the test for empty slots, so an "Empty" row with few columns is passed over
        // without a problem being reported.
        if (fields.size() < 5) {
            problem("has " + std::to_string(fields.size()) +
                    (fields.size() == 1 ? " column" : " columns") +
                    " where a slot has 5 (location, name, number, count, slots)");
            continue;
        }
        const std::optional<ItemPlace> place = placeOfLocation(fields[0]);
        if (!place) {
            problem("\"" + std::string(fields[0]) + "\" is not a slot of the inventory");
            continue;
        }
        const std::optional<long long> number = digitsNumber(fields[2]);
        // Count/Charges columns may write "1/5"; the count is what stands first.
        const std::optional<long long> count =
            digitsNumber(fields[3].substr(0, fields[3].find('/')));
        // A count without a slash is read whole, because find then gives npos and substr takes the
        // entire field.
        if (!number || !count) {
            problem("the item number or the count is not a whole number");
            continue;
        }
        if (*number == 0 || fields[1].empty()) {
            problem("holds an item without a name or number");
            continue;
        }
        // The fields are views of line, which the next read overwrites, so the texts are copied
        // here.
        inventory.items.push_back(
            {lineNumber, std::string(fields[0]), std::string(fields[1]), *number, *count, *place});
    }
    // Set once the header was accepted and the lines ran out; lines left out as problems do not
    // make the whole inventory fail.
    inventory.ok = true;
    return inventory;
}

} // namespace

std::string problemText(const InventoryProblem& problem) {
    return "line " + std::to_string(problem.line) + ": " + problem.problem;
}

// Slot names are compared exactly, letter case included. "Cursor" stands in the table of worn
// slots but is given its own place, so it never counts as worn.
std::optional<ItemPlace> placeOfLocation(std::string_view location) {
    if (std::find(wornSlots.begin(), wornSlots.end(), location) != wornSlots.end()) {
        return location == "Cursor" ? ItemPlace::Cursor : ItemPlace::Worn;
    }
    if (isNumberedSlot(location, "General", true)) {
        return ItemPlace::Carried;
    }
    if (isNumberedSlot(location, "Held", false)) {
        return ItemPlace::Cursor;
    }
    if (isNumberedSlot(location, "SharedBank", true)) {
        return ItemPlace::SharedBank;
    }
    if (isNumberedSlot(location, "Bank", true)) {
        return ItemPlace::Bank;
    }
    return std::nullopt;
}

Inventory readInventoryFile(const std::string& path) {
    InputFile file(path, dataFileSizeLimit);
    if (!file) {
        Inventory failed;
        failed.error = "Cannot open the inventory file " + path + ": " + file.problem() + ".";
        return failed;
    }
    LineReader reader(file.get());
    Inventory inventory = readLines(
        path, [&reader](std::string& line) { return reader.next(line, longestInventoryLine + 1); });
    // The line loop ends in the same way at the end of the file and at a read error. Without this
    // check a partly read inventory would pass as complete, and the items after the break would
    // seem not to be owned.
    if (reader.failed()) {
        Inventory failed;
        failed.error = "Cannot read the inventory file " + path + " to its end.";
        return failed;
    }
    return inventory;
}

Inventory readInventoryText(std::string_view text, const std::string& name) {
    // Left in place, the mark would be part of the first field, which would then not equal
    // "Location".
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    std::size_t pos = 0;
    return readLines(name, [&](std::string& line) {
        if (pos >= text.size()) {
            return false;
        }
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view piece = text.substr(pos, end - pos);
        if (piece.ends_with('\r')) {
            piece.remove_suffix(1);
        }
        // Keeps one byte more than the longest allowed line: a line of 5000 bytes arrives as 4097
        // and is reported, while one of exactly 4096 is read.
        line.assign(piece.substr(0, longestInventoryLine + 1));
        // Steps past the line break. A text that ends with one therefore gives no extra empty
        // line, and a last line without one is still read.
        pos = end + 1;
        return true;
    });
}

std::string characterOfInventoryFile(const std::string& path) {
    const std::string file = utf8FromPath(pathFromUtf8(path).filename());
    constexpr std::string_view marker = "-Inventory";
    // The last marker counts, so a name that itself contains "-Inventory" stays whole. With the
    // marker at the very start there is no character name to give.
    const std::size_t at = file.rfind(marker);
    if (at == std::string::npos || at == 0) {
        return {};
    }
    const std::string_view rest = std::string_view(file).substr(at + marker.size());
    if (rest != ".txt" && !(rest.starts_with('_') && rest.ends_with(".txt"))) {
        return {};
    }
    return file.substr(0, at);
}

InventoryMatch matchInventory(const Inventory& inventory, const WeaponList& weapons,
                              const WeaponSources& sources) {
    std::unordered_map<long long, const Weapon*> byNumber;
    // Weapons by exact name; nullptr once a second one has the name.
    std::unordered_map<std::string_view, const Weapon*> byName;
    std::unordered_map<std::string_view, bool> numbered;
    for (std::size_t i = 0; i < weapons.count(); ++i) {
        const Weapon& w = weapons.at(i);
        const std::optional<long long> number = serverItemNumber(w);
        if (number) {
            // When several weapons carry one number, the first in the list is kept.
            byNumber.try_emplace(*number, &w);
        }
        // A weapon with a number enters its name as nullptr: an item of the same name but another
        // number must not be matched to it.
        const auto [at, added] = byName.try_emplace(w.name, number ? nullptr : &w);
        if (!added) {
            at->second = nullptr;
            numbered[w.name] = false; // several: ambiguous whatever their numbers
        } else {
            // Tells apart the two reasons for a nullptr in byName: true for a single weapon that
            // has a number, false for a name that several share. Only the latter is reported as
            // ambiguous.
            numbered[w.name] = number.has_value();
        }
    }

    InventoryMatch match;
    for (const InventoryItem& item : inventory.items) {
        const Weapon* weapon = nullptr;
        if (const auto found = byNumber.find(item.number); found != byNumber.end()) {
            weapon = found->second;
        } else if (const auto named = byName.find(item.name); named != byName.end()) {
            weapon = named->second;
            // The search keeps a name from being listed twice when the inventory holds the item
            // more than once.
            if (!weapon && !numbered[item.name] &&
                std::find(match.ambiguousNames.begin(), match.ambiguousNames.end(), item.name) ==
                    match.ambiguousNames.end()) {
                match.ambiguousNames.push_back(item.name);
            }
        }
        if (weapon) {
            match.owned.push_back({weapon, item.location, item.place, item.line});
        } else if (sources.find(item.number)) {
            match.missing.push_back(item);
        }
    }
    return match;
}

// Gives the first match in file order. The pointer leads into match.owned and is good only as long
// as that vector is not changed.
const OwnedWeapon* wornIn(const InventoryMatch& match, std::string_view location) {
    for (const OwnedWeapon& owned : match.owned) {
        if (owned.place == ItemPlace::Worn && owned.location == location) {
            return &owned;
        }
    }
    return nullptr;
}

} // namespace hiltmark
