#include "import/starter.h"

#include "data/names.h"
#include "data/weapon_file.h"

#include "engine/text.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace hiltmark {

std::string starterWeaponFileText(std::span<const Weapon> imported,
                                  std::span<const Weapon* const> samples) {
    std::string text =
        "// Real weapons of a game server, imported from its item and spell tables (the notes\r\n"
        "// name the server's item number; proc damage is that for a level 60 wielder), then\r\n"
        "// a few Sample weapons with what no server item has.  Edit them or add your own\r\n"
        "// with Edit weapon file, or import more with Import weapons from a server table.\r\n";
    auto add = [&text](const Weapon& weapon) {
        text += weaponRecordLine(weapon);
        text += "\r\n";
    };
    for (const Weapon& weapon : imported) {
        add(weapon);
    }
    for (const Weapon* weapon : samples) {
        add(*weapon);
    }
    return text;
}

WriteResult writeStarterFiles(const std::string& folder, const ServerImport& imported,
                              std::span<const Weapon* const> samples) {
    const std::filesystem::path dir(folder);
    const WriteResult weapons = writeFileAtomically(
        (dir / weaponFileName()).string(), starterWeaponFileText(imported.weapons, samples));
    if (!weapons) {
        return weapons;
    }
    return saveHasteItems((dir / hasteFileName()).string(), starterHasteItems(imported.hasteItems));
}

std::vector<const HasteItem*> starterHasteItems(std::span<const HasteItem> imported) {
    std::vector<const HasteItem*> items;
    for (const HasteItem& item : imported) {
        items.push_back(&item);
    }
    std::stable_sort(items.begin(), items.end(), [](const HasteItem* a, const HasteItem* b) {
        return compareIgnoringCase(a->name, b->name) < 0;
    });
    return items;
}

} // namespace hiltmark
