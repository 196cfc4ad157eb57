// owned: the weapons an inventory file shows the character owns, where each
// lies and what it rates in either hand for the profile.
#include "cli/choices.h"
#include "cli/cli.h"
#include "cli/inventory.h"
#include "cli/output.h"
#include "cli/verb.h"
#include "engine/codepage.h"
#include "engine/evaluation.h"
#include "engine/rating.h"
#include "tools/finder_candidates.h"
#include "tools/owned_rating.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hiltmark::cli {

namespace {

std::optional<int> handDpm(const Weapon& weapon, bool primaryHand, const Choices& c) {
    return handAloneDpm(weapon, primaryHand, c.profile, c.settings);
}

// A dash marks a hand the weapon cannot go in, which keeps it apart from a DPM of 0 and keeps the
// column filled.
std::string dpmText(const std::optional<int>& dpm) {
    return dpm ? std::to_string(*dpm) : "-";
}

} // namespace

// Takes over the shared choice options, shuts off those that pick the hands, and returns a run
// function that lists the owned weapons as JSON or as tab-separated text.
Verb addOwnedVerb(CLI::App& parser) {
    struct Options {
        ChoiceOptions choices;
        std::string inventory;
        bool json = false;
    };
    // The parser writes into this object after the function has returned; the copy of the pointer
    // in the run function keeps it alive.
    auto options = std::make_shared<Options>();
    CLI::App* command = parser.add_subcommand(
        "owned", "Read an inventory file the game wrote with /outputfile inventory and list the "
                 "weapons of the weapon file the character owns: where each lies, its DPM in "
                 "the primary and in the off hand (the other hand empty) for the profile, its "
                 "era and where it comes from");
    command->add_option("INVENTORY", options->inventory, "The inventory file (NAME-Inventory.txt)")
        ->required()
        ->type_name("FILE");
    // Set before addChoiceOptions, which is handed the same object.
    options->choices.readsWeaponFile = true;
    addChoiceOptions(*command, options->choices);
    // Each owned weapon is rated alone in either hand, whatever the class may
    // use, so the options that choose the hands would change nothing: they are
    // left out of the help and refused.
    std::vector<std::pair<std::string, const CLI::Option*>> handOptions;
    // get_option throws on an unknown name, so this has to follow addChoiceOptions, and the names
    // must match the ones declared there.
    for (const char* name :
         {"--primary", "--off", "--any-class", "--include-inactive", "--include-suppressed"}) {
        CLI::Option* option = command->get_option(name);
        // An empty group hides the option from the help but leaves it on the parser, so its use
        // can still be counted and answered with a clear message.
        option->group("");
        handOptions.emplace_back(name, option);
    }
    command->add_flag("--json", options->json,
                      "Print the owned weapons, the names left out and the items the weapon file "
                      "lacks as JSON");

    // handOptions is copied into the function, but its pointers refer to options the parser owns,
    // so the parser must still exist when the verb runs.
    return {command, [options, handOptions](Console& console) {
                // Runs before any file is read; when several of these options are given, the first
                // in the list above is the one named.
                for (const auto& [name, option] : handOptions) {
                    if (option->count() > 0) {
                        throw UsageError(name +
                                         " is not used: owned rates each weapon alone in either "
                                         "hand.");
                    }
                }
                const Choices c = resolveChoices(options->choices, console);
                const OwnedInventory owned =
                    readOwnedInventory(options->inventory, c, options->choices.files, console);
                if (options->json) {
                    nlohmann::ordered_json json;
                    json["file"] = options->inventory;
                    // Taken from the path, not from the file's contents.
                    json["character"] = characterOfInventoryFile(options->inventory);
                    nlohmann::ordered_json list = nlohmann::ordered_json::array();
                    for (const OwnedWeapon& o : owned.match.owned) {
                        nlohmann::ordered_json entry;
                        // Names are held as Windows-1252 text, and dump throws on bytes that are
                        // not valid UTF-8, so they are converted first.
                        entry["name"] = windows1252ToUtf8(o.weapon->name);
                        entry["location"] = o.location;
                        entry["place"] = std::string(placeName(o.place));
                        entry["line"] = o.line;
                        // A hand the weapon cannot go in gives null here, where the text form
                        // prints a dash.
                        entry["primaryDpm"] = orNull(handDpm(*o.weapon, true, c));
                        entry["offHandDpm"] = orNull(handDpm(*o.weapon, false, c));
                        // No inventory is passed, because the entry already holds the place and
                        // location of this one copy.
                        const nlohmann::ordered_json where =
                            whereJson(*o.weapon, nullptr, owned.sources);
                        // update adds these keys to the entry and would overwrite a key of the
                        // same name, so whereJson's keys have to differ from those set above.
                        entry.update(where);
                        list.push_back(std::move(entry));
                    }
                    json["owned"] = std::move(list);
                    nlohmann::ordered_json ambiguous = nlohmann::ordered_json::array();
                    for (const std::string& name : owned.match.ambiguousNames) {
                        ambiguous.push_back(windows1252ToUtf8(name));
                    }
                    json["ambiguousNames"] = std::move(ambiguous);
                    nlohmann::ordered_json missing = nlohmann::ordered_json::array();
                    // Missing items are listed with name, number and location, while the unknown
                    // ones further down are given by number alone.
                    for (const InventoryItem& item : owned.match.missing) {
                        missing.push_back({{"name", windows1252ToUtf8(item.name)},
                                           {"number", item.number},
                                           {"location", item.location}});
                    }
                    json["missing"] = std::move(missing);
                    nlohmann::ordered_json unknown = nlohmann::ordered_json::array();
                    for (const InventoryItem& item : owned.match.unknown) {
                        unknown.push_back(item.number);
                    }
                    json["unknownNumbers"] = std::move(unknown);
                    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
                    // Lines the inventory reader could not use are passed on with their line
                    // numbers, so the user can find them in the file.
                    for (const InventoryProblem& p : owned.inventory.problems) {
                        problems.push_back(
                            {{"line", p.line}, {"problem", windows1252ToUtf8(p.problem)}});
                    }
                    json["skippedLines"] = std::move(problems);
                    console.out << json.dump(2) << '\n';
                    return exitSuccess;
                }
                console.out << "Place\tSlot\tWeapon\tPrimary DPM\tOff hand DPM\tWhere from\n";
                // The columns follow the order of the header line above. The table holds the owned
                // weapons only; the ambiguous, missing and unknown items and the skipped lines are
                // listed in the JSON form.
                for (const OwnedWeapon& o : owned.match.owned) {
                    console.out << placeName(o.place) << '\t' << o.location << '\t'
                                << o.weapon->name << '\t' << dpmText(handDpm(*o.weapon, true, c))
                                << '\t' << dpmText(handDpm(*o.weapon, false, c)) << '\t'
                                << originText(*o.weapon, owned.sources) << '\n';
                }
                return exitSuccess;
            }};
}

} // namespace hiltmark::cli
