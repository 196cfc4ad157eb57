/*
 * Turns an inventory file into choices for the two hands and the haste, and into JSON that says
 * where a weapon comes from and lies. readOwnedInventory comes first, since the other functions
 * draw on the parsed file, match and sources it gathers. Problems short of an unreadable file
 * become warnings on console.err.
 */
#include "cli/inventory.h"

#include "engine/codepage.h"
#include "engine/evaluation.h"
#include "import/inventory_choices.h"
#include "tools/finder_candidates.h"

namespace hiltmark::cli {

namespace {

// Starting from array() makes an empty list print as [] and not null. The names are converted
// because JSON text must be UTF-8.
nlohmann::ordered_json zoneList(const std::vector<std::string>& zones) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& zone : zones) {
        list.push_back(windows1252ToUtf8(zone));
    }
    return list;
}

// The best haste item worn or carried, as the window's haste list would
// choose it; the haste stays when the inventory holds none the file knows.
void setHasteFromInventory(const OwnedInventory& owned, const DataFileOptions& files,
                           Choices& choices) {
    const std::string path = files.hastePath();
    const std::vector<HasteItem> items = loadHasteItems(path);
    const std::vector<HasteEntry> entries = loadHasteEntries(path);
    const std::optional<std::size_t> best =
        bestHasteItemAtHand(matchHasteItems(owned.inventory, items), items);
    // The entries follow the items one for one, after "-- None --".
    if (!best || entries.size() != items.size() + 1) {
        // Returning here leaves the haste, its item name and its text untouched together. The size
        // test also guards the index below: three items need four entries.
        return;
    }
    const HasteEntry& entry = entries[*best + 1];
    // The entry counts thousandths, so a value of 250 gives a haste of 0.25.
    choices.profile.haste = entry.value * 0.001;
    choices.profile.hasteItemName = entry.value != 0 ? entry.text : std::string();
    choices.hasteText = entry.text;
}

} // namespace

OwnedInventory readOwnedInventory(const std::string& path, const Choices& choices,
                                  const DataFileOptions& files, Console& console) {
    OwnedInventory owned;
    owned.path = path;
    owned.inventory = readInventoryFile(path);
    if (!owned.inventory.ok) {
        throw FileError(owned.inventory.error);
    }
    owned.sources = readSourcesFile(sourcesPathFor(files.weaponPath()), [&](const std::string& m) {
        console.err << "hiltmark-cli: warning: " << m << '\n';
    });
    // The weapons in choices must be loaded by now, and the sources read, as the match takes both.
    owned.match = matchInventory(owned.inventory, *choices.weapons, owned.sources);
    for (const std::string& sentence : inventoryProblemSentences(owned.inventory, owned.match)) {
        console.err << "hiltmark-cli: warning: " << path << ", " << windows1252ToUtf8(sentence)
                    << '\n';
    }
    return owned;
}

void setHandsFromInventory(const OwnedInventory& owned, const ChoiceOptions& options,
                           Choices& choices, Console& console) {
    HandsRequest request;
    request.setPrimary = options.primary.empty();
    request.setOffHand = options.offHand.empty();
    request.classBit = choices.profile.classBit;
    if (const Weapon* primary = choices.primary.carried()) {
        request.keptPrimaryType = primary->type;
    }
    // Both hands are worked out before either is stored, so notOfferedReason sees the choices as
    // they stood on entry.
    const InventoryHands hands =
        handsFromInventory(owned.match, request, [&choices](const Weapon& w, bool primaryHand) {
            return notOfferedReason(w, primaryHand, choices);
        });
    // A null hand keeps its earlier choice. Choice and name change together, because the reports
    // take the shown name from the second.
    if (hands.primary != nullptr) {
        choices.primary = HandChoice::holding(*hands.primary);
        choices.primaryName = hands.primary->name;
    }
    if (hands.offHand != nullptr) {
        choices.offHand = HandChoice::holding(*hands.offHand);
        choices.offHandName = hands.offHand->name;
    }
    for (const std::string& note : hands.notes) {
        console.err << "hiltmark-cli: warning: " << owned.path << ": " << windows1252ToUtf8(note)
                    << '\n';
    }
    if (options.haste.empty()) {
        setHasteFromInventory(owned, options.files, choices);
    }
}

// Without an inventory the "owned" key is left out; with one that lacks the weapon it is an empty
// array.
nlohmann::ordered_json whereJson(const Weapon& weapon, const OwnedInventory* owned,
                                 const WeaponSources& sources) {
    nlohmann::ordered_json json;
    const ItemOrigin* origin = sources.find(weapon);
    json["era"] = std::string(eraName(origin != nullptr ? origin->era : Era::Unknown));
    json["drops"] = zoneList(origin != nullptr ? origin->drops : std::vector<std::string>{});
    json["sold"] = zoneList(origin != nullptr ? origin->merchants : std::vector<std::string>{});
    if (owned != nullptr) {
        nlohmann::ordered_json places = nlohmann::ordered_json::array();
        for (const OwnedWeapon& o : owned->match.owned) {
            // Weapons are compared by address, so the caller must pass the very object the match
            // points to; an equal copy would find no places.
            if (o.weapon == &weapon) {
                places.push_back(
                    {{"place", std::string(placeName(o.place))}, {"location", o.location}});
            }
        }
        json["owned"] = std::move(places);
    }
    return json;
}

} // namespace hiltmark::cli
