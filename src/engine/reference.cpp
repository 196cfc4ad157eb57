/*
 * Turns displayed names into the stored names and label of a reference, with an empty name meaning
 * none, and resets a character profile in place.
 */
#include "engine/reference.h"

#include "engine/labels.h"

namespace hiltmark {

std::string referenceName(const std::string& displayed) {
    return displayed == noneLabel ? std::string() : displayed;
}

std::string referenceLabel(const std::string& primaryName, const std::string& offName,
                           const std::string& hasteName) {
    std::string label;
    for (const std::string* name : {&primaryName, &offName, &hasteName}) {
        if (name->empty()) {
            continue;
        }
        // Testing the label rather than the position avoids a leading separator when earlier names
        // are empty: "", "A", "B" gives "A + B".
        if (!label.empty()) {
            label.append(" + ");
        }
        label.append(*name);
    }
    return label;
}

void resetProfileDefaults(CharacterProfile& profile) {
    profile.classBit = ClassBit::Warrior;
    profile.haste = 0.0;
    profile.hasteItemName.clear();
    profile.doubleAttackSkill = 0;
    profile.dualWieldSkill = 0;
    profile.weaponSkills.fill(0);
}

} // namespace hiltmark
