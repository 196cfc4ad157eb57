#pragma once

#include "cli/choices.h"
#include "engine/evaluation.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace hiltmark::cli {

// Every result the command line prints is made here, with the main window's
// labels and number formats ("%d", "%.2f", "%d%%"), so a script reads the
// figures a user sees in the window.

// The main window's profile group, both hands' groups and the rating group,
// one "Label: value" line per field; a field the window leaves empty has no
// value.
std::string ratingReport(const Choices& choices, const Evaluation& evaluation);

// The same figures as numbers (texts in UTF-8): min, max, mode, mean and spm as the rating
// gives them (null where the window leaves the field empty), DPM, shares and
// total as the whole numbers shown.
nlohmann::ordered_json ratingJson(const Choices& choices, const Evaluation& evaluation);

// "level,dpm", then one line per level from 1 to 60.
std::string careerCsv(const std::array<std::int32_t, careerLevels>& series);

} // namespace hiltmark::cli
