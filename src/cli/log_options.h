#pragma once

#include "cli/verb.h"

#include <string>

namespace hiltmark::cli {

// The options of the verbs that read a combat log: the log itself (LOG), the
// character's name (--name), and the pause that ends a fight (--fight-gap).
void addLogOptions(CLI::App& command, std::string& logPath, std::string& name);
void addFightGapOption(CLI::App& command, int& fightGap);

// Refuses an empty --name: the name tells the character's critical hits.
void requireCharacterName(const std::string& name);

} // namespace hiltmark::cli
