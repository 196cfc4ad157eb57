#include "cli/cli.h"
#include "cli/help_format.h"
#include "cli/verb.h"
#include "data/names.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>

namespace hiltmark::cli {

namespace {

using AddVerb = Verb (*)(CLI::App&);

// The verbs in the order the help lists them.
constexpr std::array<AddVerb, 8> verbs = {addRateVerb,   addCareerVerb, addFindVerb,
                                          addImportVerb, addSplitVerb,  addCompareVerb,
                                          addOwnedVerb,  addServersVerb};

} // namespace

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CLI::App parser("Rates melee weapons as damage per minute, as the window does, for scripts.",
                    "hiltmark-cli");
    parser.set_version_flag("--version", std::string(programVersion));
    parser.require_subcommand(1);
    // Arguments that start with "/" are paths, on Windows as elsewhere; the
    // verbs added below take this over from the parser.
    parser.allow_windows_style_options(false);
    parser.footer("Run hiltmark-cli VERB --help for the options of one verb.");
    // Set before the verbs are added: each takes the program's formatter.
    parser.formatter(std::make_shared<HelpFormatter>(&out == &std::cout ? outputColumns() : 80));
    parser.failure_message([](const CLI::App* app, const CLI::Error& e) {
        std::string message = CLI::FailureMessage::simple(app, e);
        for (std::size_t at = message.find("subcommand"); at != std::string::npos;
             at = message.find("subcommand", at)) {
            message.replace(at, 10, "verb");
        }
        return message;
    });

    std::vector<Verb> added;
    for (const AddVerb add : verbs) {
        added.push_back(add(parser));
    }

    // A first word that is no option and no verb would otherwise be reported
    // as a missing verb.
    if (!arguments.empty() && !arguments.front().empty() && arguments.front()[0] != '-' &&
        std::none_of(added.begin(), added.end(),
                     [&](const Verb& v) { return v.command->check_name(arguments.front()); })) {
        std::string names;
        for (const Verb& v : added) {
            names += (names.empty() ? "" : ", ") + v.command->get_name();
        }
        err << "hiltmark-cli: " << inQuotes(arguments.front()) << " is not a verb; the verbs are "
            << names << ".\nRun with --help for more information.\n";
        return exitUsage;
    }

    // The parser takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        parser.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int code = parser.exit(e, out, err);
        return code == 0 ? exitSuccess : exitUsage;
    }

    for (const Verb& verb : added) {
        if (!verb.command->parsed()) {
            continue;
        }
        const std::string prefix = "hiltmark-cli " + verb.command->get_name() + ": ";
        Console console{out, err};
        try {
            const int code = verb.run(console);
            // A full disk or a closed pipe must not pass for a result.
            if (!out.flush()) {
                err << prefix << "cannot write the output.\n";
                return exitFileFailure;
            }
            return code;
        } catch (const UsageError& e) {
            err << prefix << e.what() << '\n';
            return exitUsage;
        } catch (const FileError& e) {
            err << prefix << e.what() << '\n';
            return exitFileFailure;
        } catch (const std::exception& e) {
            // Out of memory and the like: said and ended, never a crash.
            err << prefix << e.what() << '\n';
            return exitFileFailure;
        }
    }
    return exitUsage;
}

} // namespace hiltmark::cli
