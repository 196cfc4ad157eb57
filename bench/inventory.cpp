// Reading a 400-line inventory file and marking the owned weapons over the
// starter weapon file (about 1,500 real weapons with their sources), against
// a baseline that only splits the same file into lines. The inventory holds
// the slots of a full character: worn slots, ten bags, the cursor and the
// bank, some empty, a few dozen weapons among other items.

#include "import/inventory.h"

#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "split_lines.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace hiltmark;

// Builds the inputs both benchmarks share: the weapon list and its sources, held in memory, and
// the inventory text, written to a temporary file that lives as long as this object.
struct Setup {
    Setup() {
        const std::string starter = std::string(HILTMARK_SOURCE_DIR) + "/resources/starter/takp/";
        readWeaponFile(starter + weaponFileName(), weapons, {});
        sources = readSourcesFile(sourcesPathFor(starter + weaponFileName()));
        path = (std::filesystem::temp_directory_path() / "hiltmark-bench-Inventory.txt").string();
        std::string text = "Location\tName\tID\tCount\tSlots\r\n";
        int lines = 0;
        std::size_t next = 0;
        // Appends one row and advances the count that picks its content. The test for five comes
        // first, so row 8 holds a weapon but row 40 is empty.
        auto slot = [&](const std::string& location) {
            ++lines;
            if (lines % 5 == 0) {
                text += location + "\tEmpty\t0\t0\t0\r\n";
            } else if (lines % 8 == 0 && next < weapons.count()) {
                const Weapon& w = weapons.at(next);
                // The stride spreads the picks over the list: indexes 0, 37, 74 and so on. The 399
                // rows ask for 40 weapons, the last at index 1443; in a shorter list the remaining
                // turns become caps.
                next += 37;
                text += location + "\t" + w.name + "\t" +
                        std::to_string(serverItemNumber(w).value_or(0)) + "\t1\t0\r\n";
            } else {
                text += location + "\tCloth Cap\t" + std::to_string(1001 + lines) + "\t1\t0\r\n";
            }
        };
        for (const char* worn :
             {"Charm",  "Ear",   "Head",  "Face",  "Ear",   "Neck",    "Shoulders", "Arms",
              "Back",   "Wrist", "Wrist", "Range", "Hands", "Primary", "Secondary", "Finger",
              "Finger", "Chest", "Legs",  "Feet",  "Waist", "Ammo"}) {
            slot(worn);
        }
        // The 22 worn rows leave 377. A bag takes 11, itself and ten slots, so 34 full bags and
        // three rows of the next, Bank25, reach 399; the header makes 400 lines.
        for (int bag = 1; lines < 399; ++bag) {
            const std::string where =
                bag <= 10 ? "General" + std::to_string(bag) : "Bank" + std::to_string(bag - 10);
            slot(where);
            for (int s = 1; s <= 10 && lines < 399; ++s) {
                slot(where + "-Slot" + std::to_string(s));
            }
        }
        // Binary mode keeps each \r\n as written. The unnamed stream closes at the end of this
        // statement, so the file is complete before a benchmark opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    ~Setup() { std::filesystem::remove(path); }

    WeaponList weapons;
    WeaponSources sources;
    std::string path;
};

// Built on the first call, which both benchmarks make before their timed loops, and destroyed at
// program exit. Keep it a reference: a copy's destructor would delete the file.
const Setup& setup() {
    static const Setup s;
    return s;
}

void BM_SplitLinesOnly(benchmark::State& state) {
    const Setup& s = setup();
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = bench::splitLines(s.path);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// Each pass opens and parses the file again, so the time covers reading as well as matching.
void BM_ReadAndMarkOwned(benchmark::State& state) {
    const Setup& s = setup();
    std::size_t owned = 0;
    for (auto _ : state) {
        const Inventory inventory = readInventoryFile(s.path);
        const InventoryMatch match = matchInventory(inventory, s.weapons, s.sources);
        owned = match.owned.size();
        benchmark::DoNotOptimize(match.owned.data());
    }
    state.counters["weapons"] = static_cast<double>(s.weapons.count());
    state.counters["owned"] = static_cast<double>(owned);
}

BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndMarkOwned)->Unit(benchmark::kMicrosecond);

} // namespace
