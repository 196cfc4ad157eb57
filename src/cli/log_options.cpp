/*
 * Declares the options for reading a combat log; the parser writes into the caller's variables,
 * which must stay alive until parsing is done.
 */
#include "cli/log_options.h"

#include "tools/log_split.h"

namespace hiltmark::cli {

void addLogOptions(CLI::App& command, std::string& logPath, std::string& name) {
    command.add_option("LOG", logPath, "The combat log")->required()->type_name("FILE");
    command
        .add_option("--name", name,
                    "The character's name exactly as the log writes it, letter case included; "
                    "it tells the character's critical hits")
        ->required()
        ->type_name("NAME");
}

// The pause may be 1 to 86400 seconds, which is one day.
void addFightGapOption(CLI::App& command, int& fightGap) {
    command
        .add_option("--fight-gap", fightGap,
                    "The longest pause, in seconds, between two of the character's melee lines "
                    "of one fight (default " +
                        std::to_string(defaultFightGap) + ")")
        ->default_val(defaultFightGap)
        ->check(CLI::Range(1, 86400))
        ->type_name("SECONDS");
}

// required() is satisfied by an empty value, so this check runs on the name after parsing.
void requireCharacterName(const std::string& name) {
    if (name.empty()) {
        throw UsageError(
            "--name is empty: you must enter a name so that critical hits can be detected.");
    }
}

} // namespace hiltmark::cli
