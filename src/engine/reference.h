#pragma once

#include "engine/character.h"

#include <array>
#include <cstdint>
#include <string>

namespace hiltmark {

inline constexpr int careerLevels = 60;

// The frozen configuration the career graph compares against.
struct ReferenceConfig {
    std::string primaryName;
    std::string offName;
    std::string hasteName;
    std::string label;
    std::array<std::int32_t, careerLevels> careerDpm{}; // index 0 is level 1

    bool operator==(const ReferenceConfig&) const = default;
};

// A displayed name as the reference keeps it: empty for "-- None --" (exact
// comparison) and for an empty text, else the name.
std::string referenceName(const std::string& displayed);

// The present names among the three, in order, joined by " + ".
std::string referenceLabel(const std::string& primaryName, const std::string& offName,
                           const std::string& hasteName);

// The character as "&Restore default settings" leaves it: Warrior, no haste
// item, every unmaxed skill but Backstab cleared. Level, STR, Backstab and the
// other-hand weapon stay.
void resetProfileDefaults(CharacterProfile& profile);

// The level and base STR that "&Restore default settings" puts in the fields.
inline constexpr int defaultLevel = 50;
// The highest level the program rates and the command line takes: the
// skill caps run on past the career graph's 60 to it.
inline constexpr int highestLevel = 65;
inline constexpr int defaultStr = 110;

} // namespace hiltmark
