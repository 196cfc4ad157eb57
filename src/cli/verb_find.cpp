// find: the weapon finder's search for scripts, printing its results list.
#include "cli/choices.h"
#include "cli/cli.h"
#include "cli/inventory.h"
#include "cli/output.h"
#include "cli/verb.h"
#include "engine/text.h"
#include "tools/finder_candidates.h"
#include "tools/finder_filter.h"
#include "tools/finder_lines.h"
#include "tools/finder_search.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace hiltmark::cli {

namespace {

// The type boxes' short names, indexed by weapon type.
constexpr std::array<const char*, 6> typeCodes = {"1hs", "2hs", "1hb", "2hb", "1hp", "2hp"};

// The weapon type a type box's short name stands for, letter case ignored.
std::optional<std::size_t> typeOfCode(std::string_view name) {
    // The position in typeCodes is the weapon type's number, so the table's order must follow the
    // WeaponType values: "1HB" matches "1hb" at position 2 and gives 2.
    const auto code = std::find_if(typeCodes.begin(), typeCodes.end(),
                                   [name](const char* c) { return equalsIgnoringCase(c, name); });
    // "all" is no entry of the table and ends here too; typeBoxes handles that word before it
    // calls this function.
    if (code == typeCodes.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(code - typeCodes.begin());
}

// The search, each with its own threshold option.
struct SearchOption {
    // Used both to declare the option and to name it in numberOption's error message.
    const char* name;
    const char* help;
    FinderSearch search;
};

// Entry s belongs to thresholds[s] and thresholdOptions[s] of FindOptions, so a new search here
// needs both of those arrays made larger as well.
constexpr std::array<SearchOption, 3> searchOptions = {{
    {"--primary-at-least",
     "Primary hand DPM at least N: rate each weapon in the primary hand, with --off (if given) in "
     "the off hand",
     FinderSearch::PrimaryHand},
    {"--off-at-least",
     "Off hand DPM at least N: rate each one-handed weapon in the off hand, with --primary (if "
     "given) in the primary hand",
     FinderSearch::OffHand},
    {"--both-hands-at-least",
     "Both hands DPM at least N: each weapon in the primary hand alone, or a one-hander with the "
     "weakest one-handed partner in the off hand that reaches N (--primary and --off are not used)",
     FinderSearch::BothHands},
}};

// What the parser fills in and the run function reads. The numbers stay text here so that
// numberOption can check them and quote the typed value in its message.
struct FindOptions {
    ChoiceOptions choices;
    std::vector<std::string> types;
    bool eliminateNoDrop = false;
    bool eliminateNonMagic = false;
    std::array<std::string, 3> thresholds;
    // The parser's own option objects, kept because their count tells whether a search was given;
    // the parser owns them.
    std::array<CLI::Option*, 3> thresholdOptions{};
    std::string maxDelay;
    std::string minDelay;
    std::string minDamage;
    std::string sort = "rating";
    // Empty means that no era was given and the search is not limited by one.
    std::string era;
    std::string inventory;
    bool alsoBank = false;
    bool where = false;
    bool json = false;
    bool crlf = false;
};

// A number as the finder's fields hold it: digits only (empty is 0), read as
// the finder reads them, so a value too large for the field means "more than
// any weapon has" as it does there.
std::int32_t numberOption(const char* option, const std::string& text) {
    // A sign, a decimal point or a space is refused, so "-5" and "1.5" both throw, while an option
    // left out is empty and passes.
    if (!digitsOnly(text)) {
        throw UsageError(std::string(option) + " " + inQuotes(text) +
                         ": the value must be a whole number of 0 or more.");
    }
    return readNumberField(text);
}

// The type boxes as the list ticks them; every box when no list is given.
std::array<bool, 6> typeBoxes(const std::vector<std::string>& names) {
    std::array<bool, 6> boxes{};
    if (names.empty()) {
        boxes.fill(true);
        return boxes;
    }
    // Names add up and repeats do no harm: "1hs,1hp,1hs" ticks boxes 0 and 4. After "all" the loop
    // goes on, so a wrong name later in the list is still refused.
    for (const std::string& name : names) {
        if (equalsIgnoringCase(name, "all")) {
            boxes.fill(true);
            continue;
        }
        const std::optional<std::size_t> type = typeOfCode(name);
        if (!type) {
            // The message lists the types from typeCodes itself, so it stays in step with the
            // table; the separator is left out before the first one.
            std::string list;
            for (const char* c : typeCodes) {
                list += std::string(list.empty() ? "" : ", ") + c;
            }
            throw UsageError("--types " + inQuotes(name) + ": not a weapon type; the types are " +
                             list + " (or all).");
        }
        boxes[*type] = true;
    }
    return boxes;
}

// The query the options give. Every value is checked before the search is
// required, so a bad value is named even when the search is missing too.
FinderQuery queryOf(const FindOptions& options, Console& console) {
    FinderQuery query;
    query.types = typeBoxes(options.types);
    query.eliminateNoDrop = options.eliminateNoDrop;
    query.eliminateNonMagic = options.eliminateNonMagic;
    query.maxDelay = numberOption("--max-delay", options.maxDelay);
    query.minDelay = numberOption("--min-delay", options.minDelay);
    query.minDamage = numberOption("--min-damage", options.minDamage);
    // Anything but alpha means rating here; the option's own check has already refused other
    // words.
    query.order =
        equalsIgnoringCase(options.sort, "alpha") ? FinderOrder::Alpha : FinderOrder::Rating;

    bool searchGiven = false;
    // The parser lets only one of the three options through, so at most one turn of this loop sets
    // the search. With --off-at-least 40 that is s = 1, which takes the OffHand search and reads
    // its threshold from "40".
    for (std::size_t s = 0; s < searchOptions.size(); ++s) {
        if (options.thresholdOptions[s]->count() > 0) {
            searchGiven = true;
            query.search = searchOptions[s].search;
            query.threshold = numberOption(searchOptions[s].name, options.thresholds[s]);
        }
    }
    if (!searchGiven) {
        throw UsageError("no search given: give one of --primary-at-least N, --off-at-least N or "
                         "--both-hands-at-least N.");
    }
    // The finder greys these boxes out for an off-hand search.
    if (query.search == FinderSearch::OffHand) {
        // Goes through the names as typed, not the ticked boxes, so the default and "all" cause no
        // warning: typeOfCode gives nothing for "all". A two-handed type named outright is only
        // warned about, and the search still runs.
        for (const std::string& name : options.types) {
            const std::optional<std::size_t> type = typeOfCode(name);
            if (type && isTwoHanded(static_cast<WeaponType>(*type))) {
                console.err << "hiltmark-cli: warning: --types " << typeCodes[*type]
                            << ": an off-hand search takes no two-handed weapon.\n";
            }
        }
    }
    return query;
}

} // namespace

Verb addFindVerb(CLI::App& parser) {
    auto options = std::make_shared<FindOptions>();
    CLI::App* command = parser.add_subcommand(
        "find", "Find every weapon that reaches a DPM in one hand or in both, as the weapon "
                "finder does, and print its results list, one line a result");
    options->choices.readsWeaponFile = true;
    addChoiceOptions(*command, options->choices);

    const std::string search = "Search (give one)";
    for (std::size_t s = 0; s < searchOptions.size(); ++s) {
        options->thresholdOptions[s] =
            command
                ->add_option(searchOptions[s].name, options->thresholds[s], searchOptions[s].help)
                ->type_name("N")
                ->group(search);
    }
    for (std::size_t s = 0; s < searchOptions.size(); ++s) {
        for (std::size_t t = s + 1; t < searchOptions.size(); ++t) {
            options->thresholdOptions[s]->excludes(options->thresholdOptions[t]);
        }
    }

    const std::string criteria = "Criteria";
    command
        ->add_option("--types", options->types,
                     "The weapon types to take, a comma-separated list of 1hs, 2hs, 1hb, 2hb, "
                     "1hp, 2hp (default all; an off-hand search takes no two-handed weapon)")
        ->delimiter(',')
        ->type_name("TYPE,...")
        ->group(criteria);
    command->add_flag("--eliminate-no-drop", options->eliminateNoDrop, "Leave out NO DROP weapons")
        ->group(criteria);
    command
        ->add_flag("--eliminate-non-magic", options->eliminateNonMagic,
                   "Leave out weapons that are not magic")
        ->group(criteria);
    command
        ->add_option("--max-delay", options->maxDelay,
                     "Delay no more than N (0 for no bound; in a both-hands search, of the "
                     "primary hand's weapon)")
        ->type_name("N")
        ->group(criteria);
    command->add_option("--min-delay", options->minDelay, "Delay no less than N (0 for no bound)")
        ->type_name("N")
        ->group(criteria);
    command
        ->add_option("--min-damage", options->minDamage, "Rated damage at least N (0 for no bound)")
        ->type_name("N")
        ->group(criteria);

    const std::string limits = "Limits";
    command
        ->add_option("--era", options->era,
                     "Only weapons of this era or an earlier one, where they are known to drop or "
                     "be sold: classic, kunark, velious, luclin, \"planes of power\" (or 1 to 5)")
        ->type_name("ERA")
        ->group(limits);
    command
        ->add_option("--inventory", options->inventory,
                     "Only the weapons an inventory file (/outputfile inventory) shows worn or "
                     "carried; the partners of a both-hands search too, a weapon its own partner "
                     "only when owned twice (a LORE weapon never, in any search)")
        ->type_name("FILE")
        ->group(limits);
    command
        ->add_flag("--also-bank", options->alsoBank,
                   "With --inventory, also the weapons in the bank and the shared bank")
        ->group(limits);

    const std::string output = "Output";
    command
        ->add_flag("--where", options->where,
                   "After each line, a tab and where the weapon lies (with --inventory) and "
                   "comes from")
        ->group(output);
    command
        ->add_option("--sort", options->sort,
                     "rating (highest first) or alpha (by name, letter case ignored)")
        ->check(CLI::IsMember({"rating", "alpha"}, CLI::ignore_case))
        ->type_name("ORDER")
        ->capture_default_str()
        ->group(output);
    command
        ->add_flag("--crlf", options->crlf,
                   "End each line with CR LF, as the finder's Save writes its file, instead of LF")
        ->group(output);
    CLI::Option* crlf = command->get_option("--crlf");
    command
        ->add_flag("--json", options->json,
                   "Print the results as JSON: each weapon's name, rating, partner and line")
        ->excludes(crlf)
        ->group(output);

    return {
        command, [options](Console& console) {
            const FinderQuery query = queryOf(*options, console);
            CandidateLimits limits;
            if (!options->era.empty()) {
                const std::optional<Era> era = eraOfName(options->era);
                if (!era || *era == Era::Unknown) {
                    throw UsageError("--era " + inQuotes(options->era) +
                                     ": not an era; the eras are classic, kunark, velious, "
                                     "luclin, \"planes of power\" (or 1 to 5).");
                }
                limits.eraUpTo = *era;
            }
            if (options->alsoBank && options->inventory.empty()) {
                throw UsageError("--also-bank: give the inventory file with --inventory.");
            }
            const Choices c = resolveChoices(options->choices, console);
            std::optional<OwnedInventory> owned;
            if (!options->inventory.empty()) {
                owned = readOwnedInventory(options->inventory, c, options->choices.files, console);
                limits.owned = options->alsoBank ? OwnedScope::AlsoBank : OwnedScope::AtHand;
            }
            const WeaponSources sources =
                owned ? owned->sources
                      : readSourcesFile(sourcesPathFor(options->choices.files.weaponPath()));
            const std::vector<OwnedWeapon> none;
            const std::vector<FinderResult> results = runLimitedFinder(
                *c.weapons, sources, owned ? owned->match.owned : none, limits, c.profile,
                c.primary.carried(), c.offHand.carried(), c.settings, query);
            if (options->json) {
                nlohmann::ordered_json json = finderJson(query, results);
                json["era"] =
                    std::string(limits.eraUpTo == Era::Unknown ? "any" : eraName(limits.eraUpTo));
                json["inventory"] = owned ? nlohmann::ordered_json(options->inventory)
                                          : nlohmann::ordered_json(nullptr);
                for (std::size_t i = 0; i < results.size(); ++i) {
                    json["results"][i]["where"] =
                        whereJson(*results[i].weapon, owned ? &*owned : nullptr, sources);
                }
                console.out << json.dump(2) << '\n';
            } else if (options->where) {
                const char* end = options->crlf ? "\r\n" : "\n";
                for (const FinderResult& r : results) {
                    console.out << finderLine(r, query.search) << '\t'
                                << whereText(*r.weapon, sources, owned ? owned->match.owned : none)
                                << end;
                }
            } else {
                console.out << finderListText(results, query.search, options->crlf);
            }
            return exitSuccess;
        }};
}

} // namespace hiltmark::cli
