/*
 * Ties weapons to the zones and era they come from, using the item number embedded in a weapon's
 * notes as the key. A lookup pulls that number out of the notes and searches a map with it; a miss
 * at either step ends as a null origin or the unknown era. The same map is turned into
 * tab-separated text for a file kept beside the weapon file and parsed back line by line, with
 * each rejected line reported and skipped. One shared instance lives for the whole program.
 */
#include "data/weapon_origin.h"

#include "data/file_path.h"
#include "data/line_reader.h"
#include "engine/text.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace hiltmark {

namespace {

// Indexed by the number of the Era, so the order must match the enum.
constexpr std::array<std::string_view, 6> eraNames = {"unknown", "classic", "Kunark",
                                                      "Velious", "Luclin",  "Planes of Power"};

constexpr std::string_view itemPrefix = "server item ";
constexpr std::string_view dropPrefix = "drop=";
constexpr std::string_view soldPrefix = "sold=";

} // namespace

std::string_view eraName(Era era) {
    const int n = static_cast<int>(era);
    // The bound is inclusive because eraCount leaves out Unknown: 5 eras, 6 names. A value outside
    // 0 to 5 reads as "unknown".
    return n >= 0 && n <= eraCount ? eraNames[static_cast<std::size_t>(n)] : eraNames[0];
}

std::optional<Era> eraOfName(std::string_view text) {
    for (std::size_t n = 0; n < eraNames.size(); ++n) {
        // The number must match exactly: "2" gives Kunark, "02" gives nothing.
        if (equalsIgnoringCase(text, eraNames[n]) || text == std::to_string(n)) {
            return static_cast<Era>(n);
        }
    }
    return std::nullopt;
}

std::optional<long long> serverItemNumber(const Weapon& weapon) {
    return serverItemNumber(weapon.notes);
}

std::optional<long long> serverItemNumber(std::string_view notes) {
    const std::size_t at = notes.find(itemPrefix);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // Only the digits straight after the first prefix count: "server item 27936, rare" yields
    // "27936".
    std::string_view digits = notes.substr(at + itemPrefix.size());
    std::size_t n = 0;
    while (n < digits.size() && digits[n] >= '0' && digits[n] <= '9') {
        ++n;
    }
    return digitsNumber(digits.substr(0, n));
}

const ItemOrigin* WeaponSources::find(long long itemNumber) const {
    const auto found = items.find(itemNumber);
    return found == items.end() ? nullptr : &found->second;
}

const ItemOrigin* WeaponSources::find(const Weapon& weapon) const {
    if (items.empty()) {
        return nullptr;
    }
    const std::optional<long long> number = serverItemNumber(weapon);
    return number ? find(*number) : nullptr;
}

Era WeaponSources::eraOf(const Weapon& weapon) const {
    const ItemOrigin* origin = find(weapon);
    return origin ? origin->era : Era::Unknown;
}

std::string sourcesPathFor(const std::string& weaponPath) {
    constexpr std::string_view extension = ".txt";
    // The match is case-sensitive, so "weapon.TXT" becomes "weapon.TXT.sources".
    if (weaponPath.ends_with(extension)) {
        return weaponPath.substr(0, weaponPath.size() - extension.size()) + ".sources.txt";
    }
    return weaponPath + ".sources";
}

std::string sourcesFileText(const WeaponSources& sources) {
    // The leading "//" makes readSourcesFile skip this line.
    std::string text = "// Where the weapons come from: server item number, name, era (0 unknown, "
                       "1 classic to 5 Planes of Power), the zones that drop or sell it.\r\n";
    // The map iterates by ascending item number, so equal sources always give the same text.
    for (const auto& [number, origin] : sources.items) {
        text += std::to_string(number);
        text += '\t';
        text += origin.name;
        text += '\t';
        text += std::to_string(static_cast<int>(origin.era));
        for (const std::string& zone : origin.drops) {
            text += '\t';
            text += dropPrefix;
            text += zone;
        }
        for (const std::string& zone : origin.merchants) {
            text += '\t';
            text += soldPrefix;
            text += zone;
        }
        text += "\r\n";
    }
    return text;
}

WeaponSources readSourcesFile(const std::string& path,
                              const std::function<void(const std::string&)>& reporter) {
    WeaponSources sources;
    InputFile file(path, dataFileSizeLimit);
    if (!file) {
        // Only a missing file goes without a word.
        std::error_code ec;
        // With the error code, exists does not throw; a failed check counts as a missing file.
        if (reporter && std::filesystem::exists(pathFromUtf8(path), ec)) {
            reporter("Cannot read " + path + ": " + file.problem() +
                     "; the weapons' sources are left out.");
        }
        return sources;
    }
    LineReader reader(file.get());
    std::string line;
    std::size_t lineNumber = 0;
    auto bad = [&](const char* why) {
        if (reporter) {
            reporter(path + ", line " + std::to_string(lineNumber) + ": " + why +
                     "; the line is left out.");
        }
    };
    while (reader.next(line)) {
        // Counted before the skip below, so blank and comment lines keep the reported numbers in
        // step with the file.
        ++lineNumber;
        if (line.empty() || std::string_view(line).starts_with("//")) {
            continue;
        }
        const std::vector<std::string_view> fields = tabFields(line);
        const std::optional<long long> number = digitsNumber(fields[0]);
        if (fields.size() < 3 || !number) {
            bad("not an item number, a name and an era");
            continue;
        }
        // eraOfName also takes names, but none is one character long, so the length test lets only
        // "0" to "5" through.
        const std::optional<Era> era = fields[2].size() == 1 ? eraOfName(fields[2]) : std::nullopt;
        if (!era) {
            bad("the era is not a number from 0 to 5");
            continue;
        }
        ItemOrigin origin;
        // The fields are views that own no text, so the origin keeps copies.
        origin.name = std::string(fields[1]);
        origin.era = *era;
        bool good = true;
        // Stops at the first unknown field; the origin is stored only after all pass, so one bad
        // source drops the whole line.
        for (std::size_t f = 3; f < fields.size() && good; ++f) {
            if (fields[f].starts_with(dropPrefix)) {
                origin.drops.emplace_back(fields[f].substr(dropPrefix.size()));
            } else if (fields[f].starts_with(soldPrefix)) {
                origin.merchants.emplace_back(fields[f].substr(soldPrefix.size()));
            } else {
                good = false;
            }
        }
        if (!good) {
            bad("a source is neither drop= nor sold=");
            continue;
        }
        // A later line with the same number replaces the earlier one entirely; their zones are not
        // merged.
        sources.items[*number] = std::move(origin);
    }
    // Items read before the failure are kept, and lineNumber still holds the last line read.
    if (reader.failed() && reporter) {
        reporter("Cannot read " + path + " to its end; the weapons' sources after line " +
                 std::to_string(lineNumber) + " are left out.");
    }
    return sources;
}

WriteResult writeSourcesFile(const std::string& path, const WeaponSources& sources) {
    return writeFileAtomically(path, sourcesFileText(sources));
}

WeaponSources& weaponSources() {
    static WeaponSources sources;
    return sources;
}

} // namespace hiltmark
