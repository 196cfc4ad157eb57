#pragma once

#include "data/safe_write.h"
#include "engine/weapon.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// The game's expansions in the order they opened; Unknown for a weapon with
// no known source. A server opens them one after the other, so "up to" an
// era takes every weapon of that era and the ones before.
enum class Era : int {
    Unknown = 0,
    Classic = 1,
    Kunark = 2,
    Velious = 3,
    Luclin = 4,
    PlanesOfPower = 5,
};

inline constexpr int eraCount = 5;

// "classic", "Kunark", "Velious", "Luclin", "Planes of Power", "unknown".
std::string_view eraName(Era era);

// The era of a name as eraName gives it (letter case ignored), or of its
// number 0 to 5; nothing for any other text.
std::optional<Era> eraOfName(std::string_view text);

// The server's item number a weapon's notes hold ("server item 27936", as
// the import writes it), or nothing when they hold none.
std::optional<long long> serverItemNumber(const Weapon& weapon);
// The same of any notes (a haste item's).
std::optional<long long> serverItemNumber(std::string_view notes);

// Where one server item comes from: the zones (long names, sorted, each
// once) where a creature drops it and where a merchant sells it, and the
// earliest era among them.
struct ItemOrigin {
    std::string name;
    Era era = Era::Unknown;
    std::vector<std::string> drops;
    std::vector<std::string> merchants;

    bool operator==(const ItemOrigin&) const = default;
};

// Where the items of a weapon type come from, by server item number. The
// import records every item of a weapon type it saw, sources or not, so an
// owned item it knows is known to be a weapon.
struct WeaponSources {
    std::map<long long, ItemOrigin> items;

    const ItemOrigin* find(long long itemNumber) const;
    // The weapon's origin through the number in its notes; nullptr when it
    // has none or the sources do not know it.
    const ItemOrigin* find(const Weapon& weapon) const;
    // The weapon's era; Unknown without an origin.
    Era eraOf(const Weapon& weapon) const;
    bool empty() const { return items.empty(); }
};

// The file that keeps the sources beside a weapon file: "weapon.1.85.txt"
// keeps them in "weapon.1.85.sources.txt". The weapon file itself never
// changes for them, and a weapon file without one works as before.
std::string sourcesPathFor(const std::string& weaponPath);

// The sources as their file holds them: a comment line, then one line an
// item, tab-separated: number, name, era number, then one field a source,
// "drop=" or "sold=" before the zone's long name. CR LF line ends.
std::string sourcesFileText(const WeaponSources& sources);

// Reads a sources file; a missing file gives empty sources without a word,
// one that cannot be read (a folder, a device, too large) empty sources and
// a word to the reporter. A line that cannot be read goes to the reporter
// with its line number and is left out.
WeaponSources readSourcesFile(const std::string& path,
                              const std::function<void(const std::string&)>& reporter = {});

WriteResult writeSourcesFile(const std::string& path, const WeaponSources& sources);

// The sources of the program-wide weapon list, read with it.
WeaponSources& weaponSources();

} // namespace hiltmark
