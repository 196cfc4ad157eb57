// compare: the rating set beside a combat log, skill by skill: what the model
// predicts for the character and weapons given, what the log shows, and how
// sure that is.
#include "cli/choices.h"
#include "cli/cli.h"
#include "cli/log_options.h"
#include "cli/output.h"
#include "cli/verb.h"
#include "engine/codepage.h"
#include "tools/log_compare.h"

#include <memory>

namespace hiltmark::cli {

namespace {

struct CompareOptions {
    ChoiceOptions choices;
    std::string logPath;
    std::string name;
    int fightGap = defaultFightGap;
    int longFight = static_cast<int>(defaultLongFightSeconds);
    bool json = false;
};

// Writes no result before every check has passed: a failure is thrown, and runCli turns it into a
// message and an exit code.
int runCompare(const CompareOptions& options, Console& console) {
    requireCharacterName(options.name);
    const Choices c = resolveChoices(options.choices, console);
    // Predicted before the log is read, so hands without a skill the log can show are refused
    // without reading it.
    const std::vector<SkillPrediction> predictions =
        predictSkills(c.primary, c.offHand, c.profile, c.settings);
    if (predictions.empty()) {
        throw UsageError("the chosen hands swing no weapon whose hits the log writes as slash, "
                         "crush, pierce or bash (hand to hand is not read from a log); choose a "
                         "weapon with --primary or --off.");
    }

    // The name as the log's 8-bit text holds it, as the split verb reads it.
    const std::string name = utf8ToWindows1252(options.name).value_or(options.name);
    std::string error;
    // The fight gap goes into the count itself, so another gap needs the log counted anew. A name
    // that does not fit Windows-1252 is looked for as typed.
    const std::optional<LogCounts> counts =
        countLog(options.logPath, name, error, options.fightGap);
    if (!counts) {
        throw FileError(error);
    }
    // The file could be read at this point, so a problem with its lines is a UsageError and ends
    // with exitUsage, not with exitFileFailure.
    if (const std::optional<std::string> problem =
            meleeLineProblem(*counts, inQuotes(options.logPath))) {
        throw UsageError(*problem);
    }

    // The option's range of 1 to 86400 keeps this cast from wrapping: -1 would become
    // 18446744073709551615, and no fight would be long enough.
    const auto longFight = static_cast<std::uint64_t>(options.longFight);
    const std::vector<SkillComparison> comparisons =
        compareSkills(skillSamples(*counts), predictions, longFight);
    // The name goes in as typed, not in the 8-bit form used for the log, since compareJson writes
    // it unconverted.
    CompareSetting setting{options.logPath, options.name, options.fightGap, longFight};
    setting.leftOut = counts->leftOut;
    setting.undated = counts->undated;
    setting.clockSteppedBack = counts->clockSteppedBack;
    setting.logNotes = logNotes(*counts, longFight);
    if (options.json) {
        // With replace, a byte that is not UTF-8, as a path may hold, is written as the
        // replacement character; by default dump would throw and no comparison would be printed.
        console.out << compareJson(c, setting, comparisons)
                           .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                    << '\n';
    } else {
        console.out << compareReport(c, setting, comparisons);
    }
    // As split warns of them.
    if (counts->leftOut > 0) {
        // Written to err, so that the JSON on out stays one parsable value. runCli puts its prefix
        // only before exceptions, so the verb is named here.
        console.err << "hiltmark-cli compare: " << leftOutSentence(counts->leftOut) << '\n';
    }
    return exitSuccess;
}

} // namespace

Verb addCompareVerb(CLI::App& parser) {
    // Shared with the run function below, because the parser keeps references to the fields and
    // writes to them after this function has returned.
    auto options = std::make_shared<CompareOptions>();
    CLI::App* command = parser.add_subcommand(
        "compare",
        "Set the rating beside a combat log: for each skill the chosen weapons use, the rounds "
        "per minute, swings per round, hit rate, the spread of a landed hit and the DPM, "
        "measured with a 95 % interval and predicted, with their ratio and a verdict; the haste "
        "the measured round rate implies, and the DPM the model gives with the measured rates. "
        "The log cannot tell the character, the weapons or the haste: give them as to rate");
    addLogOptions(*command, options->logPath, options->name);
    addChoiceOptions(*command, options->choices);
    addFightGapOption(*command, options->fightGap);
    command
        ->add_option("--long-fight", options->longFight,
                     "A fight counts for the round rate, the swings per round and the DPM when it "
                     "lasts at least this many seconds (default " +
                         std::to_string(defaultLongFightSeconds) + ")")
        ->default_val(defaultLongFightSeconds)
        ->check(CLI::Range(1, 86400))
        ->type_name("SECONDS");
    command->add_flag("--json", options->json,
                      "Print the comparison as JSON: for each skill the measured figures with "
                      "their intervals, the predicted ones, ratios, verdicts and notes");

    return {command, [options](Console& console) { return runCompare(*options, console); }};
}

} // namespace hiltmark::cli
