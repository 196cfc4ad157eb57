// The inventory file and the sources file beside the weapon file on any
// bytes. The inventory: refused with a reason, or every item on a line of
// its own with a known place; the text read from a file reads as the text in
// memory. The sources: what a file gives writes and reads back the same.
#include "fuzz_support.h"

#include "data/weapon_origin.h"
#include "import/inventory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hiltmark;
    const std::string_view input = fuzz::bytes(data, size);
    static const std::string path = fuzz::scratchPath("inventory");
    fuzz::writeFile(path, input);

    const Inventory inventory = readInventoryFile(path);
    const Inventory inMemory = readInventoryText(input, path);
    FUZZ_CHECK(inventory.ok == inMemory.ok);
    FUZZ_CHECK(inventory.items == inMemory.items);
    if (!inventory.ok) {
        FUZZ_CHECK(!inventory.error.empty() && inventory.items.empty());
    }
    std::size_t lastLine = 1;
    for (const InventoryItem& item : inventory.items) {
        FUZZ_CHECK(item.line > lastLine);
        lastLine = item.line;
        FUZZ_CHECK(placeOfLocation(item.location) == item.place);
        FUZZ_CHECK(item.number > 0 && !item.name.empty());
    }

    const WeaponSources sources = readSourcesFile(path);
    const std::string text = sourcesFileText(sources);
    fuzz::writeFile(path, text);
    FUZZ_CHECK(sourcesFileText(readSourcesFile(path)) == text);
    return 0;
}
