/*
 * Builds the three texts of a new data folder from an import and the sample weapons, then hands
 * them to a single write. Weapons and haste items are ordered through lists of pointers, so the
 * records themselves are neither copied nor moved and must stay alive until the texts are made.
 * All texts are complete before the write begins.
 */
#include "import/starter.h"

#include "data/file_path.h"
#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_origin.h"
#include "import/merge.h"

#include <filesystem>
#include <vector>

namespace hiltmark {

std::string starterWeaponFileText(std::span<const Weapon> imported,
                                  std::span<const Weapon* const> samples) {
    std::string text =
        "// Real weapons of a game server, imported from its item and spell tables (the notes\r\n"
        "// name the server's item number; proc damage is that for a level 60 wielder), and\r\n"
        "// a few Sample weapons with what no server item has, all by name.  Edit them or add\r\n"
        "// your own with Edit weapon file, or import more with Import weapons from a server\r\n"
        "// table.\r\n";
    std::vector<const Weapon*> weapons = recordPointers(imported);
    // The samples join before the sort, so they fall among the imported weapons by name instead of
    // following them as a block.
    weapons.insert(weapons.end(), samples.begin(), samples.end());
    sortByName(weapons);
    for (const Weapon* weapon : weapons) {
        text += weaponRecordLine(*weapon);
        text += "\r\n";
    }
    return text;
}

WriteResult writeStarterFiles(const std::string& folder, const ServerImport& imported,
                              std::span<const Weapon* const> samples) {
    const std::filesystem::path dir = pathFromUtf8(folder);
    const std::string weaponPath = utf8FromPath(dir / weaponFileName());
    const std::string weaponText = starterWeaponFileText(imported.weapons, samples);
    const std::string sourcesText = sourcesFileText(imported.sources);
    const std::string hasteText = hasteFileText(starterHasteItems(imported.hasteItems));
    // The sources path is derived from the weapon file's path, which keeps the two side by side.
    const FileContent files[] = {{weaponPath, weaponText},
                                 {sourcesPathFor(weaponPath), sourcesText},
                                 {utf8FromPath(dir / hasteFileName()), hasteText}};
    return writeFilesTogether(files);
}

// The pointers returned refer to the caller's records and last no longer than those do.
std::vector<const HasteItem*> starterHasteItems(std::span<const HasteItem> imported) {
    std::vector<const HasteItem*> items = recordPointers(imported);
    sortByName(items);
    return items;
}

} // namespace hiltmark
