// The import of a server's item and spell tables on any bytes: the input is
// the item table, a form feed, and the spell table. What it imports is data
// the files can hold: each weapon written as a record line reads back as the
// same line, and the haste items saved as a file read back the same.
#include "fuzz_support.h"

#include "data/haste_file.h"
#include "data/weapon_file.h"
#include "import/server_tables.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hiltmark;
    const std::string_view input = fuzz::bytes(data, size);
    const std::size_t split = std::min(input.find('\f'), input.size());
    const std::string_view items = input.substr(0, split);
    const std::string_view spells = split < input.size() ? input.substr(split + 1) : "";
    const ServerImport imported = importServerTablesFromText(items, spells);
    if (!imported.ok) {
        FUZZ_CHECK(!imported.error.empty());
        FUZZ_CHECK(imported.weapons.empty() && imported.hasteItems.empty());
        return 0;
    }

    for (const Weapon& weapon : imported.weapons) {
        const std::string line = weaponRecordLine(weapon);
        Weapon back;
        FUZZ_CHECK(parseWeaponRecord(line, back));
        FUZZ_CHECK(weaponRecordLine(back) == line);
    }

    static const std::string path = fuzz::scratchPath("import-haste");
    const std::string saved = hasteFileText(fuzz::pointers(imported.hasteItems));
    fuzz::writeFile(path, saved);
    const std::vector<HasteItem> back = loadHasteItems(path);
    FUZZ_CHECK(back.size() == imported.hasteItems.size());
    FUZZ_CHECK(hasteFileText(fuzz::pointers(back)) == saved);
    return 0;
}
