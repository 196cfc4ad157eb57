#pragma once

#include "cli/verb.h"
#include "data/weapon_list.h"
#include "engine/evaluation.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark::cli {

// Where the data files are: by their usual names in the data folder (the
// working directory unless --data-dir names another), each by a path of its
// own, or a server's files as the program brings them (--server), which
// leaves the data folder alone.
struct DataFileOptions {
    std::string dataDir;
    std::string weaponFile;
    std::string hasteFile;
    std::string server;

    // Throw UsageError for a server of no known name and FileError when its
    // bundled files are not found.
    std::string weaponPath() const;
    std::string hastePath() const;
};

// A verb that writes the data files (import) takes no --server: the bundled
// files are never written.
void addDataFileOptions(CLI::App& command, DataFileOptions& options, bool offerServer = true);

// Finishes what a run cut short left undone in the data files (and the
// profile, when one is named) before they are read: an import's second file,
// a file rewritten in place. Says on stderr what it did.
void recoverDataFiles(const DataFileOptions& files, Console& console,
                      const std::string& profilePath = {});

// What a verb is given about the character and the two hands, as typed.
struct ChoiceOptions {
    std::string profilePath;
    std::string className;
    int level = 0;
    int str = 0;
    std::string haste;
    std::vector<std::string> skills;
    std::string primary;
    std::string offHand;
    bool anyClass = false;
    bool includeInactive = false;
    bool includeSuppressed = false;
    DataFileOptions files;
    // Read the weapon file even when no hand names a weapon (a verb that
    // searches it).
    bool readsWeaponFile = false;
    // Set by addChoiceOptions; an option counts only when it was given.
    CLI::Option* levelOption = nullptr;
    CLI::Option* strOption = nullptr;
};

// Declares --profile, --class, --level, --str, --haste, --skill, --primary,
// --off, the three restriction switches and the data file options.
void addChoiceOptions(CLI::App& command, ChoiceOptions& options);

// The main window's state for those options: the character, the settings and
// what each weapon selector has chosen, with the text the selector shows.
struct Choices {
    CharacterProfile profile;
    CalcSettings settings;
    // The shown haste: the item's name, "-- None --", or a percentage typed
    // in place of an item ("25%").
    std::string hasteText;
    HandChoice primary;
    HandChoice offHand;
    std::string primaryName; // the selector's text, empty for no choice
    std::string offHandName;
    // The weapons the choices point into.
    std::unique_ptr<WeaponList> weapons;
};

// The name --skill takes for a skill ("1h-slash", "double-attack"); empty for
// SkillNone.
std::string_view skillOptionName(WeaponSkill skill);

// "Warrior" ... "Monk" for one rated class's bit.
std::string classNameOf(ClassMask classBit);

// The classes --class takes, in the window's order: "Warrior" ... "Monk".
std::vector<std::string> ratedClassNames();

// Reads the profile and data files the options name and resolves every name.
// Throws UsageError for a value it cannot use (a name matching nothing lists
// the closest names) and FileError for a file it cannot read. Warnings (bad
// weapon records, the same LORE weapon in both hands) go to the console.
Choices resolveChoices(const ChoiceOptions& options, Console& console);

// Why the window's selector for the hand would not offer the weapon with
// these choices (its hand, the class and the lists' restrictions); empty
// when it would.
std::string notOfferedReason(const Weapon& weapon, bool primaryHand, const Choices& choices);

} // namespace hiltmark::cli
