#pragma once

#include "cli/cli.h"
#include "data/haste_file.h"
#include "data/names.h"
#include "data/temp_dir.h"
#include "data/weapon_file.h"
#include "engine/evaluation.h"
#include "test_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace hiltmark::test {

// Writes the weapons, in their order, as a weapon file.
inline bool writeWeapons(const std::string& path, const std::vector<Weapon>& weapons) {
    std::vector<const Weapon*> pointers;
    for (const Weapon& w : weapons) {
        pointers.push_back(&w);
    }
    return static_cast<bool>(writeWeaponFile(path, pointers));
}

// What one run of the command line gave.
struct CliRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs the command line in-process with the arguments as given.
inline CliRun runCommandLine(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun r;
    r.code = cli::runCli(arguments, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A data folder with a few weapons and haste items, and the command line run
// in-process against it.
// Sets $COLUMNS, the width of output to no terminal, while it lives.
class ScopedColumns {
public:
    explicit ScopedColumns(const std::string& columns) { set(columns.c_str()); }
    ~ScopedColumns() { set(nullptr); }
    ScopedColumns(const ScopedColumns&) = delete;
    ScopedColumns& operator=(const ScopedColumns&) = delete;

private:
    static void set(const char* value) {
#if defined(_WIN32)
        _putenv_s("COLUMNS", value != nullptr ? value : "");
#else
        if (value != nullptr) {
            setenv("COLUMNS", value, 1);
        } else {
            unsetenv("COLUMNS");
        }
#endif
    }
};

class CliTest : public ::testing::Test {
protected:
    using Run = CliRun;

    CliTest() {
        auto add = [this](const char* name, WeaponType type, int damage, int delay) -> Weapon& {
            weapons.push_back(anyClassWeapon(name, type, damage, delay));
            return weapons.back();
        };
        weapons.reserve(16); // the references add returns stay valid
        add("Iron Longsword", WeaponType::OneHandSlash, 8, 30);
        add("Runed Broadsword", WeaponType::OneHandSlash, 12, 28).lore = true;
        add("Great Maul", WeaponType::TwoHandBlunt, 30, 45);
        add("Left Dirk", WeaponType::OneHandPiercing, 6, 20).hand = handOffOnly;
        add("Warrior Blade", WeaponType::OneHandSlash, 10, 25).usableBy = ClassBit::Warrior;
        add("Old Sword", WeaponType::OneHandSlash, 9, 26).noLongerDropped = true;
        add("Hidden Sword", WeaponType::OneHandSlash, 9, 26).suppress = true;
        add("\xC9p\xE9"
            "e",
            WeaponType::OneHandPiercing, 7, 22);
        // Procs of both kinds and a haste proc; the name has bytes of the
        // Western Windows set outside Latin-1 (a curly apostrophe, the euro
        // sign).
        Weapon& stiletto = add("Vyer\x92s \x80 Stiletto", WeaponType::OneHandPiercing, 7, 21);
        stiletto.procName = "Storm Bite";
        stiletto.procDamage = 40;
        stiletto.procDotDamage = 90;
        stiletto.procDotSeconds = 18;
        stiletto.haste = 0.25;
        stiletto.hasteSpellSeconds = 30;
        EXPECT_TRUE(writeWeapons(dir.file(weaponFileName()), weapons));

        const HasteItem cloak{"Cloak of Brisk Steps", 0.15, ""};
        const HasteItem band{"Windrunner Band", 0.1255, ""};
        const HasteItem* items[] = {&cloak, &band};
        EXPECT_TRUE(saveHasteItems(dir.file(hasteFileName()), items));
    }

    // Runs the command line with --data-dir pointing at the fixture's folder
    // after the verb.
    Run run(std::vector<std::string> arguments, bool withDataDir = true) {
        if (withDataDir && !arguments.empty()) {
            arguments.insert(arguments.begin() + 1, {"--data-dir", dir.path().string()});
        }
        return runCommandLine(arguments);
    }

    const Weapon& weapon(const char* name) const {
        for (const Weapon& w : weapons) {
            if (w.name == name) {
                return w;
            }
        }
        throw std::logic_error(name);
    }

    TempDir dir;
    std::vector<Weapon> weapons;
};

// The value after a "  Label:" line of a report, blanks before it dropped;
// "<missing>" when the report has no such line.
inline std::string fieldOf(const std::string& report, const std::string& label,
                           int occurrence = 0) {
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  " + label, 0) == 0 && occurrence-- == 0) {
            const std::string rest = line.substr(2 + label.size());
            const std::size_t start = rest.find_first_not_of(' ');
            return start == std::string::npos ? std::string() : rest.substr(start);
        }
    }
    return "<missing>";
}

} // namespace hiltmark::test
