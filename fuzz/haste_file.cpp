// The haste file reader on any bytes, both as the main window's entries and as
// the editor's items, and its round trip: a save of what was read reads back
// as the same items and is written again byte for byte.
#include "fuzz_support.h"

#include "data/haste_file.h"
#include "engine/text.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hiltmark;
    static const std::string path = fuzz::scratchPath("haste");
    fuzz::writeFile(path, fuzz::bytes(data, size));
    const std::vector<HasteEntry> entries = loadHasteEntries(path);
    const std::vector<HasteItem> first = loadHasteItems(path);
    // One entry per item after "-- None --".
    FUZZ_CHECK(entries.size() == first.size() + 1);
    for (std::size_t i = 0; i < first.size(); ++i) {
        FUZZ_CHECK(entries[i + 1].text == first[i].name);
    }

    const std::string saved = hasteFileText(fuzz::pointers(first));
    fuzz::writeFile(path, saved);
    const std::vector<HasteItem> second = loadHasteItems(path);
    FUZZ_CHECK(second.size() == first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        FUZZ_CHECK(generalNumber(second[i].haste * 100.0) == generalNumber(first[i].haste * 100.0));
    }

    const std::string savedAgain = hasteFileText(fuzz::pointers(second));
    FUZZ_CHECK(savedAgain == saved);
    fuzz::writeFile(path, savedAgain);
    FUZZ_CHECK(loadHasteItems(path) == second);
    return 0;
}
