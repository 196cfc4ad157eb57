/*
 * Turns parsed command line options into one Choices object: a character, the weapon filters and a
 * weapon for either hand, or throws a UsageError or FileError whose message ends the run.
 * resolveChoices drives it in a fixed order: interrupted writes are recovered, defaults are set, a
 * profile overrides them, single options override the profile, and the hands come last because
 * they depend on the class and the filters. The helpers read and write that shared object, so a
 * step moved earlier would work from values not yet settled. Typed haste and weapon names are
 * looked up through resolveTypedName, which may try two spellings. DataFileOptions decides which
 * files are read and is asked again wherever a path is needed.
 */
#include "cli/choices.h"

#include "cli/name_match.h"
#include "data/file_path.h"
#include "data/haste_file.h"
#include "data/line_reader.h"
#include "data/names.h"
#include "data/profile_file.h"
#include "data/weapon_file.h"
#include "data/weapon_origin.h"
#include "engine/codepage.h"
#include "engine/labels.h"
#include "engine/text.h"
#include "import/servers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>

namespace hiltmark::cli {

namespace {

// Classes are handled as bit positions here: positions 0 to 6 stand for the masks 1 to 64, and the
// same position is the index className takes.
constexpr int ratedClassCount = 7;

// Letters and digits only, lower case: "Shadow Knight", "shadow-knight" and
// "shadowknight" read the same.
std::string squeezed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The cast matters for names with 8-bit letters: a negative char passed to isalnum or
        // tolower is undefined behaviour.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

// The list of names grows while the classes are compared, so it is complete exactly when no class
// matched and the error message needs it.
ClassMask parseClass(const std::string& text) {
    std::string list;
    for (int bit = 0; bit < ratedClassCount; ++bit) {
        if (squeezed(className(bit)) == squeezed(text)) {
            return static_cast<ClassMask>(1 << bit);
        }
        list += (bit == 0 ? "" : ", ") + std::string(className(bit));
    }
    throw UsageError("--class " + inQuotes(text) + ": not one of " + list + ".");
}

// Nothing when the data file can be read; else ": " and why not, to end a
// message with.
std::string unreadable(const std::string& path) {
    // The empty string is passed on without the colon, so callers can both test the result and
    // append it to a message as it is.
    const std::string why = unreadableReason(path);
    return why.empty() ? why : ": " + why;
}

// The option spelling is what the user types and what skillOptionName gives back; the shown
// spelling appears in the message about a value above the cap.
struct SkillName {
    const char* option;
    WeaponSkill skill;
    const char* shown;
};

// Names are compared after squeezing, so two entries must differ in more than hyphens or case;
// otherwise the first would hide the second. The array size has to be changed along with the
// entries.
constexpr std::array<SkillName, 10> skillNames = {{
    {"backstab", WeaponSkill::SkillBackstab, "Backstab"},
    {"double-attack", WeaponSkill::SkillDoubleAttack, "Double Attack"},
    {"dual-wield", WeaponSkill::SkillDualWield, "Dual Wield"},
    {"1h-slash", WeaponSkill::SkillOneHandSlash, "One Hand Slash"},
    {"2h-slash", WeaponSkill::SkillTwoHandSlash, "Two Hand Slash"},
    {"1h-blunt", WeaponSkill::SkillOneHandBlunt, "One Hand Blunt"},
    {"2h-blunt", WeaponSkill::SkillTwoHandBlunt, "Two Hand Blunt"},
    {"piercing", WeaponSkill::SkillPiercing, "Piercing"},
    {"hand-to-hand", WeaponSkill::SkillHandToHand, "Hand to Hand"},
    {"bash", WeaponSkill::SkillBash, "Bash"},
}};

// "backstab, double-attack, ...": the names --skill takes.
std::string skillNameList() {
    std::string list;
    for (const SkillName& s : skillNames) {
        list += (list.empty() ? "" : ", ") + std::string(s.option);
    }
    return list;
}

// A data file's usual name in the folder, or in the working directory for no
// folder.
std::string inFolder(const std::string& folder, const std::string& fileName) {
    return folder.empty() ? fileName : utf8FromPath(pathFromUtf8(folder) / pathFromUtf8(fileName));
}

// "1h-slash=150": the skill's value below its cap. As in the wielder
// options, 0 means maxed, and a value above what the class has at the level
// is refused.
void applySkill(const std::string& text, CharacterProfile& profile) {
    // Class and level must be final before this runs, because the cap is worked out from the
    // profile. For "1h-slash=150" the name becomes "1hslash", which equals the squeezed option
    // "1h-slash", and the value is "150".
    const std::string option = "--skill " + inQuotes(text);
    const std::size_t equals = text.find('=');
    // Without an equals sign the position is npos and the whole text is taken as the name; the
    // check after the search then refuses it even if it names a skill.
    const std::string name = squeezed(text.substr(0, equals));
    const auto found =
        std::find_if(skillNames.begin(), skillNames.end(),
                     [&name](const SkillName& s) { return squeezed(s.option) == name; });
    if (equals == std::string::npos || found == skillNames.end()) {
        throw UsageError(option + ": expected SKILL=VALUE with SKILL one of " + skillNameList() +
                         ".");
    }
    // An equals sign is known to exist by now. For "bash=" this gives an empty string, which is
    // refused rather than read as 0, since 0 has the meaning of maxed.
    const std::string value = text.substr(equals + 1);
    if (value.empty() || !digitsOnly(value)) {
        throw UsageError(option + ": the value must be a whole number of 0 or more.");
    }
    // The value is compared with the cap before it is narrowed to 16 bits. Narrowed first, 70000
    // would become 4464 and could be judged as a different number.
    const long long wanted = leadingInteger(value);
    const int cap = effectiveSkill(profile, found->skill, false);
    if (wanted > cap) {
        throw UsageError(option + ": a maxed " + found->shown + " skill of a level " +
                         std::to_string(profile.level) + " " + classNameOf(profile.classBit) +
                         " is " + std::to_string(cap) + ".");
    }
    profile.setUnmaxedSkill(found->skill, static_cast<std::int16_t>(wanted));
}

// A typed percentage ("25", "12.5%"), or nothing when the text is not one.
std::optional<double> percentageText(std::string_view text) {
    // One percent sign at most is removed; a second one stays in the text and makes the count
    // below fail.
    if (!text.empty() && text.back() == '%') {
        text.remove_suffix(1);
    }
    // Digits with at most one point; the program's own reader then takes it
    // whole (floating-point from_chars is not in every C++ library).
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    const auto points = std::count(text.begin(), text.end(), '.');
    // Every character must be a digit or the single point. "12.5" has 3 digits and 1 point, which
    // equals its size of 4; "-5" and "1e5" fall short by one and "." has no digit, so these go on
    // to be looked up as item names.
    if (digits == 0 || points > 1 || digits + points != static_cast<std::ptrdiff_t>(text.size())) {
        return std::nullopt;
    }
    return leadingReal(text);
}

// The haste as the main window's list carries it: whole tenths of a percent.
double hasteFromPercent(double percent) {
    // For 12.57 the product is 125.7, cut to 125, which gives 0.125. The factor 0.001 is the one
    // applied to haste file entries too, so a typed percentage and an item with the same number of
    // tenths give the same value.
    return truncateToInt(percent * 10.0) * 0.001;
}

std::string percentShown(double haste) {
    return generalNumber(haste * 100.0) + "%";
}

// The text is tried as none, then as a percentage, then as an item name, so an item whose name is
// a plain number cannot be chosen by it. The haste, the item name and the shown text are set
// together, replacing what a profile gave. Nothing is written before a throw, which lets
// resolveTypedName call this a second time.
void applyHaste(const std::string& text, const DataFileOptions& files, Choices& choices) {
    CharacterProfile& profile = choices.profile;
    if (equalsIgnoringCase(text, noneLabel) || equalsIgnoringCase(text, "none")) {
        profile.haste = 0.0;
        profile.hasteItemName.clear();
        choices.hasteText = std::string(noneLabel);
        return;
    }
    if (const std::optional<double> percent = percentageText(text)) {
        // Only the upper end needs a test, because percentageText accepts no minus sign.
        if (*percent > 100.0) {
            throw UsageError("--haste " + inQuotes(text) + ": a haste of 0 to 100 % is possible.");
        }
        profile.haste = hasteFromPercent(*percent);
        profile.hasteItemName.clear();
        choices.hasteText = percentShown(profile.haste);
        return;
    }
    const std::string path = files.hastePath();
    if (const std::string why = unreadable(path); !why.empty()) {
        throw FileError("--haste " + inQuotes(text) + ": cannot read the haste item file " +
                        inQuotes(path) + why + ".");
    }
    const std::vector<HasteEntry> entries = loadHasteEntries(path);
    std::vector<std::string> names;
    // Entry 0 is the "-- None --" line, already handled above, so the items begin at 1. Where
    // names differ only in case, the first in the file wins.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const HasteEntry& entry = entries[i];
        if (equalsIgnoringCase(entry.text, text)) {
            // As the window's list: an item of 0 % counts as no haste item.
            profile.haste = entry.value * 0.001;
            profile.hasteItemName = entry.value != 0 ? entry.text : std::string();
            choices.hasteText = entry.text;
            return;
        }
        names.push_back(entry.text);
    }
    throw UsageError("--haste " + inQuotes(text) + ": no haste item of that name in " +
                     inQuotes(path) + ", and it is not a percentage." +
                     closestNamesSentence(text, names));
}

// Why the window's selector for a hand does not offer a weapon of the file.
std::string whyNotOffered(const Weapon& w, bool primaryHand, const CalcSettings& settings,
                          ClassMask classBit) {
    // Meant for a weapon that is already known to be refused. The tests go from hand to class to
    // active and the first that applies is the reason given, even if others apply too; suppression
    // is not tested but concluded from the rest having passed.
    if (primaryHand && !offeredForPrimaryHand(w)) {
        return "it is held in the off hand only";
    }
    if (!primaryHand && !offeredForOffHand(w)) {
        return isTwoHanded(w.type) ? "it is two-handed" : "it is held in the primary hand only";
    }
    if (settings.restrictToClass && !isUsableBy(w, classBit)) {
        return "a " + classNameOf(classBit) + " cannot use it (--any-class lists it)";
    }
    if (settings.restrictToActive && w.noLongerDropped) {
        return "it is no longer dropped (--include-inactive lists it)";
    }
    return "it is suppressed (--include-suppressed lists it)";
}

// The entry a hand's selector would choose for the name: the first of
// "-- None --", "Fist" (Monks), the weapons offered for that hand, whose text
// equals it (letter case ignored); "none" also stands for "-- None --".
HandChoice resolveHand(const std::string& text, bool primaryHand, const Choices& choices,
                       const std::string& weaponPath, std::string& shown) {
    // The weapon list must exist and the filter settings must be final before this is called. The
    // shown name is written just before a return, so a failed attempt leaves it as it was.
    const char* option = primaryHand ? "--primary " : "--off ";
    const bool monk = choices.profile.classBit == ClassBit::Monk;
    if (equalsIgnoringCase(text, noneLabel)) {
        shown = std::string(noneLabel);
        return HandChoice::emptyHand();
    }
    // For other classes the text goes on to the weapon search, where a weapon may carry that name.
    // For a Monk the result is the same empty hand as for "-- None --"; the two differ only in the
    // shown name.
    if (monk && equalsIgnoringCase(text, fistLabel)) {
        shown = std::string(fistLabel);
        return HandChoice::emptyHand();
    }
    const WeaponList& list = *choices.weapons;
    const CalcSettings& settings = choices.settings;
    // The selector's own filter, so the command line offers what the window does.
    MainWeaponFilter filter(settings.restrictToClass, choices.profile.classBit,
                            settings.restrictToActive, settings.restrictToUnsuppressed);
    // A refused weapon is remembered but not reported at once, because a later weapon with the
    // same name may still be offered and then wins.
    const Weapon* refused = nullptr;
    std::vector<std::string> offered;
    std::vector<std::string> notOffered;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const Weapon& w = list.at(i);
        const bool inSelector = (primaryHand ? offeredForPrimaryHand(w) : offeredForOffHand(w)) &&
                                filter.accept(w) != nullptr;
        if (inSelector) {
            // Of several offered weapons with this name, the first in list order is taken.
            if (equalsIgnoringCase(w.name, text)) {
                shown = w.name;
                return HandChoice::holding(w);
            }
            offered.push_back(w.name);
        } else {
            if (refused == nullptr && equalsIgnoringCase(w.name, text)) {
                refused = &w;
            }
            notOffered.push_back(w.name);
        }
    }
    // The short form is tested after the search, so an offered weapon really named "none" takes
    // precedence over it, while a refused one does not.
    if (equalsIgnoringCase(text, "none")) {
        shown = std::string(noneLabel);
        return HandChoice::emptyHand();
    }
    const std::string hand = primaryHand ? "primary hand" : "off hand";
    if (refused != nullptr) {
        throw UsageError(option + inQuotes(text) + ": not offered for the " + hand + ": " +
                         whyNotOffered(*refused, primaryHand, settings, choices.profile.classBit) +
                         ".");
    }
    // A Monk has returned earlier for this text, so whoever gets here is of another class and has
    // no weapon of that name in the list.
    if (equalsIgnoringCase(text, fistLabel)) {
        throw UsageError(option + inQuotes(text) + ": only a Monk has " + inQuotes(fistLabel) +
                         "; an empty hand is " + inQuotes(noneLabel) + " (or none).");
    }
    // A near name the selector does not offer (another class's weapon, say)
    // is still the one the user most likely meant; it is named, and marked,
    // after the offered ones of as many edits.
    std::vector<std::string> candidates = offered;
    candidates.insert(candidates.end(), notOffered.begin(), notOffered.end());
    std::string closest;
    for (const std::string& name : closestNames(text, candidates)) {
        // The check goes by name, so when one weapon is offered and a namesake is refused, the
        // name is not marked.
        const bool isOffered =
            std::any_of(offered.begin(), offered.end(),
                        [&](const std::string& o) { return equalsIgnoringCase(o, name); });
        closest += (closest.empty() ? "  Closest names: " : ", ") + inQuotes(name) +
                   (isOffered ? "" : " (not offered for the " + hand + ")");
    }
    throw UsageError(option + inQuotes(text) + ": no weapon of that name for the " + hand + " in " +
                     inQuotes(weaponPath) + "." +
                     (closest.empty() ? closestNamesSentence(text, offered) : closest + "."));
}

// A name as typed resolved against the data files' 8-bit texts. A terminal
// passes UTF-8, so the name is tried in the files' set first; the bytes as
// typed count when that finds nothing (a name already in the set, or one
// whose bytes merely look like UTF-8).
template <typename Resolve>
auto resolveTypedName(const std::string& typed, const Resolve& resolve) {
    // Plain ASCII converts to itself, so one lookup is enough. A typed é arrives as the bytes C3
    // A9 and converts to E9, and then both forms are tried. The callback can therefore run twice
    // and must leave nothing half changed when it throws.
    const std::optional<std::string> inFiles = utf8ToWindows1252(typed);
    if (!inFiles || *inFiles == typed) {
        return resolve(typed);
    }
    try {
        return resolve(*inFiles);
    } catch (const UsageError&) {
        try {
            return resolve(typed);
        } catch (const UsageError&) {
        }
        // The second UsageError ended with the inner handler, so this rethrows the first one,
        // whose message was made from the converted name.
        throw;
    }
}

void loadWeapons(const ChoiceOptions& options, Console& console, Choices& choices) {
    // The list is created even when no file is read, so later code can dereference the pointer and
    // simply finds it empty.
    choices.weapons = std::make_unique<WeaponList>();
    // A missing weapon file is no error for a command that neither reads weapons itself nor names
    // one for a hand.
    if (!options.readsWeaponFile && options.primary.empty() && options.offHand.empty()) {
        return;
    }
    const std::string path = options.files.weaponPath();
    if (const std::string why = unreadable(path); !why.empty()) {
        throw FileError("cannot read the weapon file " + inQuotes(path) + why + ".");
    }
    readWeaponFile(path, *choices.weapons, [&console, &path](const std::string& message) {
        std::string line = message;
        // Blank lines inside a message become two spaces: "a\r\n\r\nb" turns into "a  b". Each
        // pass shortens the text by two characters and cannot form a new match, so the loop ends.
        for (std::size_t at = line.find("\r\n\r\n"); at != std::string::npos;
             at = line.find("\r\n\r\n")) {
            line.replace(at, 4, "  ");
        }
        console.err << "hiltmark-cli: warning: " << path << ": " << line << '\n';
    });
}

void applyProfileFile(const std::string& path, Choices& choices) {
    // Three failures are told apart: a file that cannot be read, one that is not a profile, which
    // counts as a usage error, and any other read that gave no data. After them the data can be
    // dereferenced.
    if (const std::string why = unreadable(path); !why.empty()) {
        throw FileError("--profile: cannot read " + inQuotes(path) + why + ".");
    }
    const ProfileRead read = readProfile(path);
    if (read.fault == ProfileRead::Fault::NotAProfile) {
        throw UsageError("--profile " + inQuotes(path) + ": " + notAProfileText(path, read.detail));
    }
    if (!read.data) {
        throw FileError("--profile: cannot read " + inQuotes(path) + ": " + read.detail + ".");
    }
    const std::optional<ProfileData>& data = read.data;
    CharacterProfile& profile = choices.profile;
    // The stored index is a bit position: index 2 becomes the mask 4.
    profile.classBit = static_cast<ClassMask>(1 << data->classIndex);
    profile.level = static_cast<std::uint16_t>(leadingInt16(data->levelText));
    profile.str = static_cast<std::uint16_t>(leadingInt16(data->strText));
    applyStoredSettings(data->settings, choices.settings);
    applyStoredProfile(data->profile, profile);
    profile.hasteItemName = data->profile.hasteItemName;
    // A profile can hold a haste with no item name, and then the percentage is shown. With
    // neither, the text stays at the "-- None --" that resolveChoices put there beforehand.
    if (!profile.hasteItemName.empty()) {
        choices.hasteText = profile.hasteItemName;
    } else if (profile.haste != 0.0) {
        choices.hasteText = percentShown(profile.haste);
    }
}

} // namespace

// An empty result means the weapon is offered. The hand test and the filter must stay the same as
// in resolveHand, or a weapon accepted there could be given a reason for refusal here.
std::string notOfferedReason(const Weapon& weapon, bool primaryHand, const Choices& choices) {
    const CalcSettings& settings = choices.settings;
    MainWeaponFilter filter(settings.restrictToClass, choices.profile.classBit,
                            settings.restrictToActive, settings.restrictToUnsuppressed);
    const bool offered =
        (primaryHand ? offeredForPrimaryHand(weapon) : offeredForOffHand(weapon)) &&
        filter.accept(weapon) != nullptr;
    return offered ? std::string()
                   : whyNotOffered(weapon, primaryHand, settings, choices.profile.classBit);
}

// The view points at a string literal in the table, so it stays valid for the whole run. It is
// empty for a skill that --skill cannot set.
std::string_view skillOptionName(WeaponSkill skill) {
    for (const SkillName& s : skillNames) {
        if (s.skill == skill) {
            return s.option;
        }
    }
    return {};
}

std::string classNameOf(ClassMask classBit) {
    // The number of trailing zero bits is the class index: mask 4 gives 2. The mask must have a
    // bit set, since for 0 the count is the full width of the type and not an index.
    return std::string(className(std::countr_zero(static_cast<unsigned>(classBit))));
}

std::vector<std::string> ratedClassNames() {
    std::vector<std::string> names;
    for (int bit = 0; bit < ratedClassCount; ++bit) {
        names.emplace_back(className(bit));
    }
    return names;
}

namespace {

// The folder of the bundled files of the server --server names.
std::string serverFolder(const std::string& name) {
    // A name that matches no server is the user's mistake and a UsageError; a known server whose
    // folder is not found is a FileError.
    const GameServer* server = findGameServer(name);
    if (server == nullptr) {
        throw UsageError("--server " + inQuotes(name) + ": no such server; the servers are " +
                         gameServerNames() + ".");
    }
    const std::string folder = bundledServerFolder(*server);
    if (folder.empty()) {
        throw FileError("the files of " + std::string(server->fullName) +
                        " that come with the program are not found in " +
                        inQuotes(bundledFilesFolder()) +
                        "; HILTMARK_STARTER_DIR can name the folder that holds them.");
    }
    return folder;
}

} // namespace

// A server comes before a named file, which comes before the data folder, which comes before the
// working directory. With a server set the call can throw, even where only the path is wanted.
std::string DataFileOptions::weaponPath() const {
    if (!server.empty()) {
        return inFolder(serverFolder(server), weaponFileName());
    }
    return !weaponFile.empty() ? weaponFile : inFolder(dataDir, weaponFileName());
}

// The haste file is settled apart from the weapon file, so --haste-file can replace one while
// --data-dir still supplies the other.
std::string DataFileOptions::hastePath() const {
    if (!server.empty()) {
        return inFolder(serverFolder(server), hasteFileName());
    }
    return !hasteFile.empty() ? hasteFile : inFolder(dataDir, hasteFileName());
}

// CLI11 binds each option to the variable it is given and fills it while parsing, so the options
// object must outlive the parse. The three option pointers are kept so that --server can exclude
// them, which makes the parser refuse the combination.
void addDataFileOptions(CLI::App& command, DataFileOptions& options, bool offerServer) {
    CLI::Option* dataDir =
        command
            .add_option("--data-dir", options.dataDir,
                        "Folder of the data files " + weaponFileName() + " and " + hasteFileName() +
                            " (default: the working directory)")
            ->type_name("DIR")
            ->group("Data files");
    CLI::Option* weaponFile =
        command.add_option("--weapon-file", options.weaponFile, "The weapon file to use instead")
            ->type_name("FILE")
            ->group("Data files");
    CLI::Option* hasteFile =
        command.add_option("--haste-file", options.hasteFile, "The haste item file to use instead")
            ->type_name("FILE")
            ->group("Data files");
    if (offerServer) {
        command
            .add_option("--server", options.server,
                        "Use the weapon, sources and haste files of this server as they come "
                        "with the program (" +
                            gameServerNames() +
                            ", see hiltmark-cli servers); the data folder is not read")
            ->type_name("NAME")
            ->excludes(dataDir)
            ->excludes(weaponFile)
            ->excludes(hasteFile)
            ->group("Data files");
    }
}

void addChoiceOptions(CLI::App& command, ChoiceOptions& options) {
    const std::string character = "Character";
    command
        .add_option("--profile", options.profilePath,
                    "A profile file (" + profileExtension() +
                        ") for class, level, STR, haste, skills and calculation options; the "
                        "options below change what it gives")
        ->type_name("FILE")
        ->group(character);
    command
        .add_option("--class", options.className,
                    "Warrior, Paladin, Shadow Knight, Ranger, Bard, Rogue or Monk (default "
                    "Warrior)")
        ->type_name("CLASS")
        ->group(character);
    // The option itself is kept so that resolveChoices can tell a typed level from an untouched
    // variable; without it the default would overwrite the profile's level. The range also ensures
    // that the later cast to 16 bits loses nothing.
    options.levelOption = command
                              .add_option("--level", options.level,
                                          "Level (default " + std::to_string(defaultLevel) + ")")
                              ->check(CLI::Range(1, 65))
                              ->type_name("N")
                              ->group(character);
    // The upper limit is the largest value of the 16-bit field this ends up in.
    options.strOption = command
                            .add_option("--str", options.str,
                                        "Base STR (default " + std::to_string(defaultStr) + ")")
                            ->check(CLI::Range(0, 65535))
                            ->type_name("N")
                            ->group(character);
    command
        .add_option("--haste", options.haste,
                    "Best non-weapon haste item: a name from the haste item file, a percentage "
                    "such as 21 or 12.5%, or none")
        ->type_name("ITEM|PERCENT")
        ->group(character);
    // One value is expected per --skill, so the option does not swallow the words after it, as a
    // vector option otherwise would; TakeAll collects the repeated uses.
    command
        .add_option("--skill", options.skills,
                    "A skill that is not yet maxed, as SKILL=VALUE (0 for maxed); SKILL is one "
                    "of " +
                        skillNameList() + ". May be given again")
        ->type_name("SKILL=VALUE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group(character);

    const std::string hands = "Weapons";
    command
        .add_option("--primary", options.primary,
                    "The primary hand's weapon by name, none for an empty hand, or Fist (Monks)")
        ->type_name("NAME")
        ->group(hands);
    command
        .add_option("--off", options.offHand,
                    "The off hand's weapon by name, none, or Fist (Monks); left out, a Warrior, "
                    "Paladin or Shadow Knight bashes with a shield")
        ->type_name("NAME")
        ->group(hands);
    command
        .add_flag("--any-class", options.anyClass,
                  "Offer weapons the class cannot use (the window's named-class box unticked)")
        ->group(hands);
    command
        .add_flag("--include-inactive", options.includeInactive,
                  "Offer weapons no longer dropped (the active box unticked)")
        ->group(hands);
    command
        .add_flag("--include-suppressed", options.includeSuppressed,
                  "Offer suppressed weapons (the unsuppressed box unticked)")
        ->group(hands);
    addDataFileOptions(command, options.files);
}

void recoverDataFiles(const DataFileOptions& files, Console& console,
                      const std::string& profilePath) {
    // An import writes the weapon, haste and sources files together, a
    // change of server those and the server's record; a profile is saved
    // alone. A server's bundled files are the program's own and never
    // written.
    if (!files.server.empty()) {
        files.weaponPath(); // an unknown server, or one whose files are missing, ends the run
    } else {
        const std::string together[] = {files.weaponPath(), files.hastePath(),
                                        sourcesPathFor(files.weaponPath()),
                                        inFolder(files.dataDir, serverFileName())};
        for (const std::string& note : recoverInterruptedWrites(together)) {
            console.err << "hiltmark-cli: note: " << note << '\n';
        }
    }
    // The profile is checked with or without --server, because it is the user's own file in both
    // cases.
    if (!profilePath.empty()) {
        for (const std::string& note : recoverInterruptedWrites(profilePath)) {
            console.err << "hiltmark-cli: note: " << note << '\n';
        }
    }
}

Choices resolveChoices(const ChoiceOptions& options, Console& console) {
    // This has to come before any of the files is opened, so that the reads below meet the
    // recovered files.
    recoverDataFiles(options.files, console, options.profilePath);
    Choices choices;
    CharacterProfile& profile = choices.profile;
    profile.level = static_cast<std::uint16_t>(defaultLevel);
    profile.str = static_cast<std::uint16_t>(defaultStr);
    choices.hasteText = std::string(noneLabel);
    if (!options.profilePath.empty()) {
        // The profile replaces the defaults set above, and the single options below replace parts
        // of the profile.
        applyProfileFile(options.profilePath, choices);
    }
    if (!options.className.empty()) {
        profile.classBit = parseClass(options.className);
    }
    // The pointer is null when addChoiceOptions was not run on these options; the value from the
    // profile or the default then stays.
    if (options.levelOption != nullptr && options.levelOption->count() > 0) {
        profile.level = static_cast<std::uint16_t>(options.level);
    }
    if (options.strOption != nullptr && options.strOption->count() > 0) {
        profile.str = static_cast<std::uint16_t>(options.str);
    }
    if (!options.haste.empty()) {
        resolveTypedName(options.haste, [&](const std::string& name) {
            applyHaste(name, options.files, choices);
            return 0;
        });
    }
    // Skills wait until class and level are settled, since applySkill takes the cap from them.
    for (const std::string& skill : options.skills) {
        applySkill(skill, profile);
    }
    // The three filters follow the command line alone, whatever the settings held after the
    // profile was applied. They are set before the hands are resolved because resolveHand builds
    // its filter from them.
    choices.settings.restrictToClass = !options.anyClass;
    choices.settings.restrictToActive = !options.includeInactive;
    choices.settings.restrictToUnsuppressed = !options.includeSuppressed;

    loadWeapons(options, console, choices);
    // The primary hand goes first, as its weapon decides whether the off hand is free.
    if (!options.primary.empty()) {
        choices.primary = resolveTypedName(options.primary, [&](const std::string& name) {
            return resolveHand(name, true, choices, options.files.weaponPath(),
                               choices.primaryName);
        });
    }
    if (!options.offHand.empty()) {
        // A primary hand with no entry counts as no type, an entry without a weapon as hand to
        // hand, and a held weapon as its own type.
        const HandChoice& primary = choices.primary;
        const WeaponType primaryType =
            !primary.hasEntry()
                ? WeaponType::NoType
                : (primary.carried() != nullptr ? primary.carried()->type : WeaponType::HandToHand);
        if (!offHandAvailable(profile.classBit, primaryType)) {
            throw UsageError(
                "--off " + inQuotes(options.offHand) + ": the off hand is not free: " +
                (isTwoHanded(primaryType)
                     ? "the primary hand holds a two-handed weapon."
                     : "a " + classNameOf(profile.classBit) +
                           " rates only a shield bash there; leave --off out for it."));
        }
        choices.offHand = resolveTypedName(options.offHand, [&](const std::string& name) {
            return resolveHand(name, false, choices, options.files.weaponPath(),
                               choices.offHandName);
        });
    }
    // Either pointer is null when that hand holds no weapon. Names are compared rather than
    // pointers, so two records with the same name also count as the same item; one of them being
    // lore is enough. The run continues after the warning.
    const Weapon* p = choices.primary.carried();
    const Weapon* o = choices.offHand.carried();
    if (p != nullptr && o != nullptr && p->name == o->name && (p->lore || o->lore)) {
        console.err << "hiltmark-cli: warning: " << loreWarning << '\n';
    }
    // The weapon list lives on the heap behind a unique_ptr, so a Weapon pointer into it stays
    // good if the Choices object is moved, for as long as the list is kept.
    return choices;
}

} // namespace hiltmark::cli
