/*
 * Draws from a read inventory what the user is told and what is chosen for the character. Problems
 * and unmatched names become sentences; haste items are matched by number or name and the best one
 * at hand is picked; the worn weapons are put into the hands if they are allowed there. The haste
 * functions pass positions in the haste item list, so both must be given the same list in the same
 * order.
 */
#include "import/inventory_choices.h"

#include "engine/evaluation.h"
#include "engine/text.h"

#include <algorithm>
#include <unordered_map>

namespace hiltmark {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

std::vector<std::string> inventoryProblemSentences(const Inventory& inventory,
                                                   const InventoryMatch& match) {
    std::vector<std::string> sentences;
    const std::vector<InventoryProblem>& problems = inventory.problems;
    // With 13 problems, the first ten get a sentence of their own and one more sentence counts the
    // remaining 3.
    for (std::size_t i = 0; i < problems.size() && i < listedInSentence; ++i) {
        sentences.push_back(problemText(problems[i]) + "; the line is left out.");
    }
    if (problems.size() > listedInSentence) {
        const std::size_t rest = problems.size() - listedInSentence;
        sentences.push_back(
            "\x85 and " + groupedCount(rest) +
            (rest == 1 ? " more line that is left out." : " more lines that are left out."));
    }
    for (const std::string& name : match.ambiguousNames) {
        sentences.push_back(quoted(name) +
                            ": several weapons of the weapon file have this name and none a "
                            "server item number; it is left out.");
    }
    if (!match.missing.empty()) {
        std::vector<std::string> names;
        // At most ten names are built, but cappedList also gets the full number of missing
        // weapons, which the short list alone would not show.
        for (std::size_t i = 0; i < match.missing.size() && i < listedInSentence; ++i) {
            const InventoryItem& item = match.missing[i];
            names.push_back(quoted(item.name) + " (" + item.location + ")");
        }
        sentences.push_back(groupedCount(match.missing.size()) +
                            (match.missing.size() == 1
                                 ? " weapon owned is not in the weapon file: "
                                 : " weapons owned are not in the weapon file: ") +
                            cappedList(names, match.missing.size()) + ".");
    }
    return sentences;
}

std::vector<OwnedHasteItem> matchHasteItems(const Inventory& inventory,
                                            const std::vector<HasteItem>& items) {
    std::unordered_map<long long, std::size_t> byNumber;
    // By exact name, for items without a number; npos once a second has it.
    constexpr std::size_t shared = static_cast<std::size_t>(-1);
    std::unordered_map<std::string_view, std::size_t> byName;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::optional<long long> number = serverItemNumber(items[i].notes);
        if (number) {
            byNumber.try_emplace(*number, i);
        }
        const auto [at, added] = byName.try_emplace(items[i].name, number ? shared : i);
        if (!added) {
            at->second = shared;
        }
    }
    std::vector<OwnedHasteItem> owned;
    for (const InventoryItem& item : inventory.items) {
        // Starts as "no match", so an item found by neither number nor name is dropped by the same
        // test as one with an unusable name.
        std::size_t index = shared;
        if (const auto found = byNumber.find(item.number); found != byNumber.end()) {
            index = found->second;
        } else if (const auto named = byName.find(item.name); named != byName.end()) {
            index = named->second;
        }
        if (index != shared) {
            owned.push_back({index, item.location, item.place});
        }
    }
    return owned;
}

std::optional<std::size_t> bestHasteItemAtHand(const std::vector<OwnedHasteItem>& owned,
                                               const std::vector<HasteItem>& items) {
    std::optional<std::size_t> best;
    for (const OwnedHasteItem& o : owned) {
        if (!isAtHand(o.place) || items[o.index].haste <= 0.0) {
            continue;
        }
        // With 20 haste at index 4, then 30 at index 7, then 30 at index 2, best goes 4, 7, 2. The
        // index decides between equals, so the order of the inventory does not matter.
        if (!best || items[o.index].haste > items[*best].haste ||
            (items[o.index].haste == items[*best].haste && o.index < *best)) {
            best = o.index;
        }
    }
    return best;
}

InventoryHands handsFromInventory(const InventoryMatch& match, const HandsRequest& request,
                                  const NotOfferedReason& whyNotOffered) {
    InventoryHands hands;
    auto leftOut = [&hands](const char* slot, const Weapon& weapon, const std::string& why) {
        hands.notes.push_back(std::string("The weapon in ") + slot + ", " + quoted(weapon.name) +
                              ", is left out: " + why + ".");
    };
    // Stays the kept type when the primary hand is not asked for, holds no matched weapon, or
    // holds one that is refused. The off hand is then judged by it.
    WeaponType primaryType = request.keptPrimaryType;
    if (request.setPrimary) {
        if (const OwnedWeapon* worn = wornIn(match, "Primary")) {
            if (const std::string why = whyNotOffered(*worn->weapon, true); !why.empty()) {
                leftOut("Primary", *worn->weapon, why);
            } else {
                hands.primary = worn->weapon;
                // The primary hand has to be settled before the off hand, because the type stored
                // here decides below whether the off hand is free.
                primaryType = worn->weapon->type;
            }
        }
    }
    if (request.setOffHand) {
        if (const OwnedWeapon* worn = wornIn(match, "Secondary")) {
            // Asked before whyNotOffered, so a weapon that fails both tests gets the note about
            // the hand and not the one about the weapon.
            if (!offHandAvailable(request.classBit, primaryType)) {
                leftOut("Secondary", *worn->weapon, "the off hand is not free for it");
            } else if (const std::string why = whyNotOffered(*worn->weapon, false); !why.empty()) {
                leftOut("Secondary", *worn->weapon, why);
            } else {
                hands.offHand = worn->weapon;
            }
        }
    }
    return hands;
}

} // namespace hiltmark
