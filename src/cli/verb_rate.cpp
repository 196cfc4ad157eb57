// rate: the main window's read-outs for a character and two weapons.
#include "cli/choices.h"
#include "cli/output.h"
#include "cli/verb.h"

#include <memory>

namespace hiltmark::cli {

Verb addRateVerb(CLI::App& parser) {
    struct Options {
        ChoiceOptions choices;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = parser.add_subcommand(
        "rate", "Rate the primary and the off hand as the main window does: each hand's type, "
                "damage, delay, the spread of a hit, swings per minute, DPM, shares and total");
    addChoiceOptions(*command, options->choices);
    command->add_flag("--json", options->json, "Print the figures as JSON");

    return {command, [options](Console& console) {
                const Choices c = resolveChoices(options->choices, console);
                const Evaluation e = evaluateHands(c.primary, c.offHand, c.profile, c.settings);
                if (options->json) {
                    console.out << ratingJson(c, e).dump(2) << '\n';
                } else {
                    console.out << ratingReport(c, e);
                }
                return 0;
            }};
}

} // namespace hiltmark::cli
