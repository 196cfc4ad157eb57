#pragma once

#include "data/haste_file.h"
#include "engine/settings.h"
#include "engine/weapon.h"

#include <string_view>
#include <vector>

class QComboBox;

namespace hiltmark::ui {

// For the main window's editable selectors (haste item, primary, off hand):
// the combo box's own matching of a finished edit is cut (it would insert the
// typed text as a new entry), so only a choice made in the list (mouse, arrow
// keys, wheel) emits activated; chooseByTypedName (typed_choice.h) gives a
// typed name its meaning. A click into the field selects its text, so typing
// replaces it.
void keepTypingFromChoosing(QComboBox* selector);

// The haste selector's list shows each item's haste in a second column beside
// its name, so items of the same name can be told apart and compared while
// choosing. The entries' texts stay the names; each carries its value.
void fillHasteSelector(QComboBox* selector, const std::vector<HasteEntry>& entries,
                       const CalcSettings& settings);

// Writes the second column again, for settings that show hastes another way.
void showHasteValues(QComboBox* selector, const CalcSettings& settings);

// A weapon selector's entries: the leading labels (which carry no weapon),
// then the weapons by name; each entry's data in the role given is the address
// of its weapon (0 for a label). The entries are a list of addresses that
// makes each name when it is shown, so filling a selector with a large weapon
// list costs no item per weapon. The weapons must outlive the entries.
void fillWeaponSelector(QComboBox* selector, const std::vector<std::string_view>& labels,
                        std::vector<const Weapon*> weapons, int weaponRole);

} // namespace hiltmark::ui
