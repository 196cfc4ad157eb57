// split: a combat log into the per-skill hit files and their statistics, as
// the log splitting dialog writes them.
#include "cli/cli.h"
#include "cli/log_options.h"
#include "cli/output.h"
#include "cli/verb.h"
#include "data/file_path.h"
#include "engine/codepage.h"
#include "tools/log_split.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>

namespace hiltmark::cli {

namespace {

struct SplitOptions {
    std::string logPath;
    std::string name;
    std::string note;
    std::string outputDir;
    int fightGap = defaultFightGap;
    unsigned threads = 0;
    bool throughEmptyLines = false;
    bool json = false;
};

// Everything is checked before the splitter starts: it empties the twenty
// files as soon as it opens the log.
void checkOptions(const SplitOptions& options) {
    requireCharacterName(options.name);
    for (const auto& [option, text] :
         {std::pair{"--name ", &options.name}, std::pair{"--note ", &options.note}}) {
        if (text->find_first_of("\r\n") != std::string::npos) {
            throw UsageError(option + inQuotes(*text) +
                             ": a line break would break the lines of the statistics files.");
        }
    }
    std::error_code ec;
    if (!options.outputDir.empty() &&
        !std::filesystem::is_directory(pathFromUtf8(options.outputDir), ec)) {
        throw FileError("--output-dir " + inQuotes(options.outputDir) + ": no such folder.");
    }
}

// The statistics files in the order the splitter writes them: the normal
// hits' of the five skills, then the critical hits'.
using StatisticsFiles = std::array<WrittenStatistics, hitKindCount * splitSkillCount>;

// Adds the blocks a Go has just appended: one for every skill and kind with
// hits so far.
void collectBlocks(const LogSplitter& splitter, const SplitOptions& options,
                   StatisticsFiles& files) {
    for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
        for (int skill = 0; skill < splitSkillCount; ++skill) {
            const HitTallies& tallies = splitter.tallies(skill, kind);
            if (tallies.empty()) {
                continue;
            }
            WrittenStatistics& file =
                files[static_cast<std::size_t>(static_cast<int>(kind) * splitSkillCount + skill)];
            file.path = splitter.outputPath(statisticsFileName(skill, kind));
            file.blocks.push_back(statisticsText(tallies.cells(), options.name, options.note));
        }
    }
}

// The name and the note as the dialog writes them: in the data files' 8-bit
// set when typed in UTF-8 that the set can hold, else as typed.
SplitOptions inFilesText(SplitOptions options) {
    for (std::string* text : {&options.name, &options.note}) {
        *text = utf8ToWindows1252(*text).value_or(*text);
    }
    return options;
}

// A Ctrl-C or a SIGTERM during the split cancels it between two blocks of the
// log; the run then removes its files, says so and ends with 128 plus the
// signal. A second one, for a run that does not come to a stop (a log on a
// pipe that stays silent), goes to the handler there was before, which
// removes the temporary files there and then.
volatile std::sig_atomic_t interruptedBy = 0;

using SignalHandler = void (*)(int);
SignalHandler previousInterrupt = SIG_DFL;
SignalHandler previousTerminate = SIG_DFL;

extern "C" void noteInterrupt(int signal) {
    if (interruptedBy != 0) {
        std::signal(signal, signal == SIGINT ? previousInterrupt : previousTerminate);
        std::raise(signal);
        return;
    }
    interruptedBy = signal;
}

class InterruptsCancel {
public:
    InterruptsCancel() {
        interruptedBy = 0;
        previousInterrupt = orDefault(std::signal(SIGINT, noteInterrupt));
        previousTerminate = orDefault(std::signal(SIGTERM, noteInterrupt));
    }
    ~InterruptsCancel() {
        std::signal(SIGINT, previousInterrupt);
        std::signal(SIGTERM, previousTerminate);
    }
    InterruptsCancel(const InterruptsCancel&) = delete;
    InterruptsCancel& operator=(const InterruptsCancel&) = delete;

private:
    static SignalHandler orDefault(SignalHandler handler) {
        return handler == SIG_ERR || handler == noteInterrupt ? SIG_DFL : handler;
    }
};

int runSplit(const SplitOptions& typed, Console& console) {
    checkOptions(typed);
    const SplitOptions options = inFilesText(typed);
    const InterruptsCancel interrupts;
    LogSplitter::Options splitOptions;
    splitOptions.outputDir = options.outputDir;
    splitOptions.fightGap = options.fightGap;
    splitOptions.threads = options.threads;
    LogSplitter splitter(options.logPath, splitOptions);
    for (const std::string& note : splitter.recoveryNotes()) {
        console.err << "hiltmark-cli: note: " << note << '\n';
    }
    if (!splitter.ready()) {
        throw FileError(splitter.error());
    }

    StatisticsFiles files;
    std::vector<std::string> errors;
    SplitStop stop = SplitStop::EndOfLog;
    const auto goOn = [](std::uint64_t, std::uint64_t) { return interruptedBy == 0; };
    do {
        SplitReport report = splitter.go(options.name, options.note, goOn);
        stop = report.stop;
        errors.insert(errors.end(), report.errors.begin(), report.errors.end());
        collectBlocks(splitter, options, files);
    } while (stop == SplitStop::EmptyLine && options.throughEmptyLines && !splitter.failed());

    const std::string prefix = "hiltmark-cli split: ";
    const std::string folder =
        inQuotes(options.outputDir.empty() ? std::string(".") : options.outputDir);
    if (!splitter.complete() || interruptedBy != 0) {
        splitter.discard();
        for (const std::string& error : errors) {
            console.err << prefix << error << '\n';
        }
        if (interruptedBy != 0) {
            console.err << prefix << "interrupted; no file in " << folder << " was changed.\n";
            return 128 + static_cast<int>(interruptedBy);
        }
        console.err << prefix << "the split failed; no file in " << folder << " was changed.\n";
        return exitFileFailure;
    }
    // The files of a skill and kind without hits go, as at the dialog's close.
    const std::vector<std::string> commitErrors = splitter.commit();
    errors.insert(errors.end(), commitErrors.begin(), commitErrors.end());

    std::vector<WrittenStatistics> written;
    std::copy_if(files.begin(), files.end(), std::back_inserter(written),
                 [](const WrittenStatistics& file) { return !file.blocks.empty(); });
    if (options.json) {
        console.out << splitJson(splitter, stop)
                           .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                    << '\n';
    } else if (commitErrors.empty()) {
        const std::string statistics = statisticsReport(written);
        const std::string counts = countsReport(splitter.counts());
        console.out << statistics << (statistics.empty() || counts.empty() ? "" : "\n") << counts;
    }

    if (stop == SplitStop::EmptyLine) {
        console.err << prefix
                    << "the reading stopped at the first empty line of the log; "
                       "--through-empty-lines reads on to its end.\n";
    }
    if (written.empty()) {
        console.err << prefix << "no hits of the five skills in " << inQuotes(options.logPath)
                    << "; no file was kept.\n";
    }
    if (splitter.counts().leftOut > 0) {
        console.err << prefix << splitter.counts().leftOut
                    << " hit lines claimed a damage beyond 4294967295 and were left out.\n";
    }
    for (const std::string& error : errors) {
        console.err << prefix << error << '\n';
    }
    return errors.empty() ? exitSuccess : exitFileFailure;
}

} // namespace

Verb addSplitVerb(CLI::App& parser) {
    auto options = std::make_shared<SplitOptions>();
    CLI::App* command = parser.add_subcommand(
        "split", "Split a combat log as the log splitting dialog does: the character's own "
                 "slash, crush, pierce, kick and bash hits into a data file per skill and kind "
                 "(normal, critical) with the statistics of their damage beside it, and print "
                 "the statistics. The files of a skill and kind without hits are removed");
    addLogOptions(*command, options->logPath, options->name);
    command->add_option("--note", options->note,
                        "The comment in the head of each statistics block");
    command
        ->add_option("--output-dir", options->outputDir,
                     "The folder of the twenty files (default: the working directory); files of "
                     "the same names there are replaced only once the whole split has been "
                     "written, and an interrupted or failed split changes none of them")
        ->type_name("DIR");
    command->add_flag("--through-empty-lines", options->throughEmptyLines,
                      "Read on through the log's empty lines to its end, adding a further "
                      "statistics block at each, as pressing Go again does; without it the "
                      "reading stops at the first empty line, as one Go does");
    addFightGapOption(*command, options->fightGap);
    command
        ->add_option("--threads", options->threads,
                     "The threads that read the log side by side (default: one per core); the "
                     "result is the same at any count. A log on a pipe is read in one pass")
        ->check(CLI::Range(1u, 1024u))
        ->type_name("N");
    command->add_flag("--json", options->json,
                      "Print the statistics of each skill and kind as JSON: sample size, minimum, "
                      "maximum, mean, mode and the histogram, with the files kept; and the "
                      "misses, avoided swings and fights counted");

    return {command, [options](Console& console) { return runSplit(*options, console); }};
}

} // namespace hiltmark::cli
