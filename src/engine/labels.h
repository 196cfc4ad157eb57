/*
 * Gathers the display texts and printf formats shared across the program as compile-time
 * constants, so a wording changes in one place.
 */
#pragma once

#include <string_view>

namespace hiltmark {

// Texts that every window and every report shows the same way.
inline constexpr std::string_view noneLabel = "-- None --";
inline constexpr std::string_view fistLabel = "Fist";
inline constexpr std::string_view integerFormat = "%d";
// Rounds to two decimals, so 3.14159 shows as 3.14.
inline constexpr std::string_view ratingFormat = "%.2f";
// The doubled percent sign prints a single one, so 45 shows as 45%.
inline constexpr std::string_view percentFormat = "%d%%";
inline constexpr std::string_view noEffectLabel = "No Effect";
inline constexpr std::string_view loreWarning =
    "You have selected the same weapon for both hands and it is LORE.";
inline constexpr std::string_view weaponTypeLabels[6] = {"1H Slash", "2H Slash",    "1H Blunt",
                                                         "2H Blunt", "1H Piercing", "2H Piercing"};

} // namespace hiltmark
