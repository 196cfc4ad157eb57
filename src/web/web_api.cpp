/*
 * Turns a JSON request into command line arguments, passes them to the command line code in the
 * same process and packs the outcome as JSON. run executes the arguments as a whole command, while
 * offered parses them only as character and file choices and lists what those choices leave
 * available. A malformed request also gets a JSON answer, with an error code and a message.
 */
#include "web/web_api.h"

#include "cli/choices.h"
#include "cli/cli.h"
#include "cli/verb.h"
#include "data/haste_file.h"
#include "data/weapon_origin.h"
#include "engine/codepage.h"
#include "import/servers.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <vector>

namespace hiltmark::web {

namespace {

using Json = nlohmann::ordered_json;

// Throws when the text is not JSON, has no "args" or holds something other than strings there, so
// callers need it inside a try block.
std::vector<std::string> argumentsOf(const std::string& request) {
    const Json parsed = Json::parse(request);
    return parsed.at("args").get<std::vector<std::string>>();
}

// Has the same three keys as the answer of a normal run, so the page can read both alike.
Json failure(int code, const std::string& message) {
    return Json{{"code", code}, {"out", ""}, {"err", message}};
}

} // namespace

std::string run(const std::string& request) {
    std::vector<std::string> arguments;
    try {
        arguments = argumentsOf(request);
    } catch (const std::exception& e) {
        return failure(cli::exitUsage, std::string("bad request: ") + e.what()).dump();
    }
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::runCli(arguments, out, err);
    return Json{{"code", code}, {"out", out.str()}, {"err", err.str()}}.dump();
}

std::string offered(const std::string& request) {
    // The lists that depend on the request start as explicit arrays, so they come out as [] rather
    // than go missing when an error stops the work early.
    Json answer{{"code", cli::exitSuccess}, {"err", ""},
                {"primary", Json::array()}, {"offHand", Json::array()},
                {"hastes", Json::array()},  {"classes", Json::array()}};
    for (const std::string& name : cli::ratedClassNames()) {
        answer["classes"].push_back(name);
    }
    for (const GameServer& server : gameServers()) {
        answer["servers"].push_back({{"name", std::string(server.name)},
                                     {"fullName", std::string(server.fullName)},
                                     {"summary", std::string(server.summary)}});
    }
    // Eras count from 1 and the last one is included.
    for (int era = 1; era <= eraCount; ++era) {
        answer["eras"].push_back(std::string(eraName(static_cast<Era>(era))));
    }
    std::ostringstream out;
    std::ostringstream err;
    cli::Console console{out, err};
    try {
        std::vector<std::string> arguments = argumentsOf(request);
        CLI::App parser("offered", "offered");
        cli::ChoiceOptions options;
        cli::addChoiceOptions(parser, options);
        // CLI11 takes a vector of arguments last first: {"--x", "1"} has to go in as {"1", "--x"}.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        parser.parse(reversed);
        options.readsWeaponFile = true;
        const cli::Choices choices = cli::resolveChoices(options, console);
        for (std::size_t i = 0; i < choices.weapons->count(); ++i) {
            const Weapon& weapon = choices.weapons->at(i);
            // Each hand is judged separately, so one weapon can land in both lists, in one or in
            // neither; an empty reason means it is offered.
            for (const bool primaryHand : {true, false}) {
                if (cli::notOfferedReason(weapon, primaryHand, choices).empty()) {
                    // Names are held as Windows-1252 bytes, and dump throws on text that is not
                    // valid UTF-8.
                    answer[primaryHand ? "primary" : "offHand"].push_back(
                        windows1252ToUtf8(weapon.name));
                }
            }
        }
        for (const HasteEntry& entry : loadHasteEntries(options.files.hastePath())) {
            answer["hastes"].push_back(windows1252ToUtf8(entry.text));
        }
    } catch (const CLI::ParseError& e) {
        answer["code"] = cli::exitUsage;
        err << e.what() << '\n';
    } catch (const cli::UsageError& e) {
        answer["code"] = cli::exitUsage;
        err << e.what() << '\n';
    } catch (const std::exception& e) {
        // The narrower handlers must stand above this one: CLI::ParseError is a std::exception too
        // and would otherwise be reported with this code.
        answer["code"] = cli::exitFileFailure;
        err << e.what() << '\n';
    }
    // Set on success as well, so anything written to the console's error stream along the way
    // still reaches the page.
    answer["err"] = err.str();
    return answer.dump();
}

} // namespace hiltmark::web
