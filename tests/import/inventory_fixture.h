#pragma once

// Inventory files as the game's clients write them, with real item numbers
// of the server export: the weapons Fine Steel Long Sword (5350), Fine Steel
// Dagger (7350), Rusty Short Sword (5013), Jagged Blade of Mourning (5661),
// Club (6001), Dwarven Axe (5300) and Fine Steel Rapier (7352), and the
// Cloth Cap (1001), Backpack (17005) and Large Sewing Kit (17880).

#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "engine/weapon.h"

#include <memory>
#include <string>

namespace hiltmark::test {

// The classic client: Count, doubled slots numbered, 0 slots for what is no bag.
inline const std::string classicInventory = "Location\tName\tID\tCount\tSlots\n"
                                            "Ear1\tEmpty\t0\t0\t0\n"
                                            "Head\tCloth Cap\t1001\t1\t0\n"
                                            "Ear2\tEmpty\t0\t0\t0\n"
                                            "Primary\tFine Steel Long Sword\t5350\t1\t0\n"
                                            "Secondary\tFine Steel Dagger\t7350\t1\t0\n"
                                            "Ammo\tEmpty\t0\t0\t0\n"
                                            "General1\tBackpack\t17005\t1\t8\n"
                                            "General1-Slot1\tRusty Short Sword\t5013\t1\t0\n"
                                            "General1-Slot2\tEmpty\t0\t0\t0\n"
                                            "General2\tCurrency\t0\t57\t0\n"
                                            "Held\tClub\t6001\t1\t0\n"
                                            "Bank1\tLarge Sewing Kit\t17880\t1\t10\n"
                                            "Bank1-Slot3\tJagged Blade of Mourning\t5661\t1\t0\n"
                                            "SharedBank1\tDwarven Axe\t5300\t1\t0\n";

// The add-on's export of the same character: Count/Charges, a Charm slot,
// doubled slots under one name, 5 slots for what is no bag, a byte-order
// mark and CR LF line ends.
inline const std::string addOnInventory = "\xEF\xBB\xBF"
                                          "Location\tName\tID\tCount/Charges\tSlots\r\n"
                                          "Charm\tEmpty\t0\t0\t0\r\n"
                                          "Ear\tEmpty\t0\t0\t0\r\n"
                                          "Head\tCloth Cap\t1001\t1\t5\r\n"
                                          "Ear\tEmpty\t0\t0\t0\r\n"
                                          "Primary\tFine Steel Long Sword\t5350\t1\t5\r\n"
                                          "Secondary\tFine Steel Dagger\t7350\t1/0\t5\r\n"
                                          "Ammo\tEmpty\t0\t0\t0\r\n"
                                          "General1\tBackpack\t17005\t1\t8\r\n"
                                          "General1-Slot1\tRusty Short Sword\t5013\t1\t5\r\n"
                                          "General1-Slot2\tEmpty\t0\t0\t0\r\n"
                                          "General2\tCurrency\t0\t57\t0\r\n"
                                          "Held\tClub\t6001\t1\t5\r\n"
                                          "Bank1\tLarge Sewing Kit\t17880\t1\t10\r\n"
                                          "Bank1-Slot3\tJagged Blade of Mourning\t5661\t1\t5\r\n"
                                          "SharedBank1\tDwarven Axe\t5300\t1\t5\r\n";

inline std::unique_ptr<Weapon> namedWeapon(const std::string& name, const std::string& notes,
                                           WeaponType type = WeaponType::OneHandSlash) {
    auto w = std::make_unique<Weapon>();
    w->name = name;
    w->notes = notes;
    w->type = type;
    w->damage = 8;
    w->delay = 30;
    w->usableBy = 0x3fff;
    return w;
}

// A weapon file for the inventories above: the sword, the dagger and the
// club carry their numbers; the rusty sword is hand-made (no number, one of
// its name); two hand-made Dwarven Axes make that name ambiguous; the
// Jagged Blade is not in the file.
inline void fillOwnedWeaponList(WeaponList& list) {
    list.append(namedWeapon("Fine Steel Long Sword", "server item 5350"));
    list.append(namedWeapon("Fine Steel Dagger", "era classic, server item 7350",
                            WeaponType::OneHandPiercing));
    list.append(namedWeapon("Club", "server item 6001", WeaponType::OneHandBlunt));
    list.append(namedWeapon("Rusty Short Sword", "my own"));
    list.append(namedWeapon("Dwarven Axe", "", WeaponType::TwoHandSlash));
    list.append(namedWeapon("Dwarven Axe", "a second one", WeaponType::TwoHandSlash));
}

// What the import knows of the weapons: the Jagged Blade among them.
inline WeaponSources ownedWeaponSources() {
    WeaponSources sources;
    sources.items[5350] = {"Fine Steel Long Sword", Era::Classic, {"Befallen"}, {}};
    sources.items[5661] = {"Jagged Blade of Mourning", Era::Kunark, {"Chardok"}, {}};
    sources.items[6001] = {"Club", Era::Classic, {}, {"North Qeynos", "Halas"}};
    return sources;
}

} // namespace hiltmark::test
