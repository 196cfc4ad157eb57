/*
 * Reads a character's inventory file, matches it with the weapon file, and puts the match to use:
 * setHandsFromInventory fills the hands that were not typed, and whereJson tells where a weapon
 * comes from and lies. readOwnedInventory comes first, since the others work from its result.
 * Owned weapons are recognised by address, so the weapon list they point into must stay alive and
 * unmoved while the match is in use. Apart from an unreadable inventory, problems are only warned
 * about on the error stream.
 */
#include "cli/inventory.h"

#include "engine/codepage.h"
#include "engine/evaluation.h"
#include "tools/finder_candidates.h"

namespace hiltmark::cli {

namespace {

// Starts from array() so that no zones print as [] and not as null. The names are held in
// Windows-1252, while JSON text must be UTF-8.
nlohmann::ordered_json zoneList(const std::vector<std::string>& zones) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& zone : zones) {
        list.push_back(windows1252ToUtf8(zone));
    }
    return list;
}

} // namespace

OwnedInventory readOwnedInventory(const std::string& path, const Choices& choices,
                                  const DataFileOptions& files, Console& console) {
    OwnedInventory owned;
    owned.path = path;
    owned.inventory = readInventoryFile(path);
    // Checked before anything else is read, so a failed read gives one error and no warnings.
    if (!owned.inventory.ok) {
        throw FileError(owned.inventory.error);
    }
    // The path of the sources is derived from the weapon file's path. What the reader reports
    // about them becomes a warning and does not end the run here.
    owned.sources = readSourcesFile(sourcesPathFor(files.weaponPath()), [&](const std::string& m) {
        console.err << "hiltmark-cli: warning: " << m << '\n';
    });
    // choices.weapons must hold a list by now, as it is dereferenced.
    owned.match = matchInventory(owned.inventory, *choices.weapons, owned.sources);

    const std::string warning = "hiltmark-cli: warning: " + path + ", ";
    for (const InventoryProblem& problem : owned.inventory.problems) {
        console.err << warning << problemText(problem) << "; the line is left out.\n";
    }
    for (const std::string& name : owned.match.ambiguousNames) {
        console.err << warning << inQuotes(name)
                    << ": several weapons of the weapon file have this name and none a server "
                       "item number; it is left out.\n";
    }
    for (const InventoryItem& item : owned.match.missing) {
        console.err << warning << "line " << item.line << ": " << inQuotes(item.name)
                    << " (server item " << item.number << ", " << item.location
                    << ") is a weapon the weapon file does not hold.\n";
    }
    if (!owned.match.unknown.empty()) {
        console.err << warning << unknownItemsText(owned.match.unknown) << '\n';
    }
    return owned;
}

void setHandsFromInventory(const OwnedInventory& owned, const ChoiceOptions& options,
                           Choices& choices, Console& console) {
    auto say = [&](const char* slot, const std::string& why) {
        console.err << "hiltmark-cli: warning: " << owned.path << ": the weapon in " << slot << " "
                    << why << ".\n";
    };
    // A typed weapon wins over the inventory. The primary hand is settled first because the off
    // hand's checks below depend on what it ends up holding.
    if (options.primary.empty()) {
        if (const OwnedWeapon* worn = wornIn(owned.match, "Primary")) {
            if (const std::string why = notOfferedReason(*worn->weapon, true, choices);
                !why.empty()) {
                say("Primary", "is left out: " + why);
            } else {
                choices.primary = HandChoice::holding(*worn->weapon);
                choices.primaryName = worn->weapon->name;
            }
        }
    }
    if (options.offHand.empty()) {
        if (const OwnedWeapon* worn = wornIn(owned.match, "Secondary")) {
            const Weapon* primary = choices.primary.carried();
            // A primary hand without a weapon counts as hand to hand when asking whether the off
            // hand is free.
            const WeaponType primaryType =
                primary != nullptr ? primary->type : WeaponType::HandToHand;
            const std::string why = notOfferedReason(*worn->weapon, false, choices);
            // Asked before why is looked at, so when both stand in the way the warning names the
            // occupied off hand.
            if (!offHandAvailable(choices.profile.classBit, primaryType)) {
                say("Secondary", "is left out: the off hand is not free for it");
            } else if (!why.empty()) {
                say("Secondary", "is left out: " + why);
            } else {
                // The choice and the selector's text are set together; the reports take the name
                // from the text and the figures from the choice.
                choices.offHand = HandChoice::holding(*worn->weapon);
                choices.offHandName = worn->weapon->name;
            }
        }
    }
}

// A weapon without a sources entry still gets "era", "drops" and "sold", with the unknown era and
// empty lists. "owned" is there only when an inventory was given, so [] means that none was found
// in it.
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
            // Compares addresses, not names, so weapon must be the very object the match points
            // to. Each place where it lies adds an entry.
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
