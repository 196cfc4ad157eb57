// rate: the main window's read-outs for a character and two weapons, and the
// breakdown of each hand its "Why?" shows.
#include "cli/choices.h"
#include "cli/cli.h"
#include "cli/help_format.h"
#include "cli/inventory.h"
#include "cli/output.h"
#include "cli/verb.h"

#include <memory>

namespace hiltmark::cli {

Verb addRateVerb(CLI::App& parser) {
    struct Options {
        ChoiceOptions choices;
        std::string inventory;
        bool json = false;
        bool explain = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = parser.add_subcommand(
        "rate", "Rate the primary and the off hand as the main window does: each hand's type, "
                "damage, delay, the spread of a hit, swings per minute, DPM, shares and total; "
                "with --explain or --json also why each hand rates what it does and what the "
                "next point is worth");
    addChoiceOptions(*command, options->choices);
    command
        ->add_option("--inventory", options->inventory,
                     "Set the hands --primary and --off leave open to the weapons an inventory "
                     "file (/outputfile inventory) shows worn in Primary and Secondary")
        ->type_name("FILE")
        ->group("Character and hands");
    CLI::Option* json = command->add_flag(
        "--json", options->json,
        "Print the figures as JSON, each hand with the terms of its rating and what one more "
        "point of worn haste, STR, level, weapon skill or weapon damage adds to the hand's and "
        "the total DPM");
    command
        ->add_flag("--explain", options->explain,
                   "After the figures, print each hand's breakdown as the window's \"Why?\" "
                   "shows it: how the rating forms the DPM, and what the next point is worth")
        ->excludes(json);

    return {command, [options](Console& console) {
                options->choices.readsWeaponFile = !options->inventory.empty();
                Choices c = resolveChoices(options->choices, console);
                if (!options->inventory.empty()) {
                    const OwnedInventory owned =
                        readOwnedInventory(options->inventory, c, options->choices.files, console);
                    setHandsFromInventory(owned, options->choices, c, console);
                }
                const Evaluation e = evaluateHands(c.primary, c.offHand, c.profile, c.settings);
                if (options->json) {
                    const HandsExplanation x =
                        explainHands(c.primary, c.offHand, c.profile, c.settings);
                    console.out << ratingJson(c, e, x).dump(2) << '\n';
                } else {
                    console.out << ratingReport(c, e);
                    if (options->explain) {
                        console.out
                            << '\n'
                            << explanationReport(
                                   c, explainHands(c.primary, c.offHand, c.profile, c.settings),
                                   outputColumns());
                    }
                }
                return exitSuccess;
            }};
}

} // namespace hiltmark::cli
