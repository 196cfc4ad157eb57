// career: the total DPM of the choices at every level, for a spreadsheet.
#include "cli/choices.h"
#include "cli/cli.h"
#include "cli/output.h"
#include "cli/verb.h"

#include <memory>

namespace hiltmark::cli {

Verb addCareerVerb(CLI::App& parser) {
    auto options = std::make_shared<ChoiceOptions>();
    CLI::App* command = parser.add_subcommand(
        "career", "Print the total DPM of the choices at levels 1 to 60 as CSV, the figures of "
                  "the career graph (the weapons stay those chosen at every level)");
    addChoiceOptions(*command, *options);
    // The career is rated at every level, so a level given would change
    // nothing: it is left out of the help and refused.
    options->levelOption->group("");

    return {command, [options](Console& console) {
                if (options->levelOption->count() > 0) {
                    throw UsageError("--level is not used: the career rates every level from 1 "
                                     "to 60.");
                }
                const Choices c = resolveChoices(*options, console);
                console.out << careerCsv(careerSeries(c.primary, c.offHand, c.profile, c.settings));
                return exitSuccess;
            }};
}

} // namespace hiltmark::cli
