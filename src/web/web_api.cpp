#include "web/web_api.h"

#include "cli/choices.h"
#include "cli/cli.h"
#include "cli/verb.h"
#include "data/haste_file.h"
#include "data/names.h"
#include "data/profile_file.h"
#include "data/weapon_origin.h"
#include "engine/codepage.h"
#include "import/servers.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <sstream>
#include <vector>

namespace hiltmark::web {

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> argumentsOf(const std::string& request) {
    const Json parsed = Json::parse(request);
    return parsed.at("args").get<std::vector<std::string>>();
}

Json failure(int code, const std::string& message) {
    return Json{{"code", code}, {"out", ""}, {"err", message}};
}

// The options' choices as the command line resolves them; a CLI::ParseError,
// UsageError or FileError stands for a bad option or file.
cli::Choices choicesOf(const std::vector<std::string>& arguments, cli::Console& console,
                       cli::ChoiceOptions& options) {
    CLI::App parser("choices", "choices");
    cli::addChoiceOptions(parser, options);
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    parser.parse(reversed);
    return cli::resolveChoices(options, console);
}

// Each byte as the character of that code point, which JSON carries whole
// whatever the bytes are.
std::string bytesAsText(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text.push_back(c);
        } else {
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

std::string dataText(const Json& value, const char* what) {
    const std::optional<std::string> text = utf8ToWindows1252(value.get<std::string>());
    if (!text) {
        throw cli::UsageError(std::string("the reference's ") + what +
                              " has a character a profile cannot hold.");
    }
    return *text;
}

ReferenceConfig referenceOf(const Json& given) {
    ReferenceConfig reference;
    reference.primaryName = referenceName(dataText(given.value("primary", ""), "primary weapon"));
    reference.offName = referenceName(dataText(given.value("off", ""), "off hand weapon"));
    reference.hasteName = referenceName(dataText(given.value("haste", ""), "haste item"));
    // A reference read from a profile keeps its label as the file has it.
    reference.label =
        given.contains("label")
            ? dataText(given["label"], "label")
            : referenceLabel(reference.primaryName, reference.offName, reference.hasteName);
    const auto dpm = given.at("careerDpm").get<std::vector<std::int32_t>>();
    if (dpm.size() != reference.careerDpm.size()) {
        throw cli::UsageError("the reference needs one figure for each of the " +
                              std::to_string(careerLevels) + " levels.");
    }
    std::copy(dpm.begin(), dpm.end(), reference.careerDpm.begin());
    return reference;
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
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        parser.parse(reversed);
        options.readsWeaponFile = true;
        const cli::Choices choices = cli::resolveChoices(options, console);
        for (std::size_t i = 0; i < choices.weapons->count(); ++i) {
            const Weapon& weapon = choices.weapons->at(i);
            for (const bool primaryHand : {true, false}) {
                if (cli::notOfferedReason(weapon, primaryHand, choices).empty()) {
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
        answer["code"] = cli::exitFileFailure;
        err << e.what() << '\n';
    }
    answer["err"] = err.str();
    return answer.dump();
}

std::string profileStored(const std::string& request) {
    std::string path;
    try {
        path = Json::parse(request).at("path").get<std::string>();
    } catch (const std::exception& e) {
        return failure(cli::exitUsage, std::string("bad request: ") + e.what()).dump();
    }
    const ProfileRead read = readProfile(path);
    if (read.fault == ProfileRead::Fault::NotAProfile) {
        return failure(cli::exitUsage, notAProfileText(path, read.detail)).dump();
    }
    if (!read.data) {
        return failure(cli::exitFileFailure, "cannot read " + path + ": " + read.detail + ".")
            .dump();
    }
    const ReferenceConfig& r = read.data->reference;
    Json answer{{"code", cli::exitSuccess}, {"err", ""}, {"reference", nullptr}};
    if (r != ReferenceConfig{}) {
        answer["reference"] = {{"primary", windows1252ToUtf8(r.primaryName)},
                               {"off", windows1252ToUtf8(r.offName)},
                               {"haste", windows1252ToUtf8(r.hasteName)},
                               {"label", windows1252ToUtf8(r.label)},
                               {"careerDpm", r.careerDpm}};
    }
    return answer.dump();
}

std::string profileText(const std::string& request) {
    std::ostringstream out;
    std::ostringstream err;
    cli::Console console{out, err};
    try {
        const Json parsed = Json::parse(request);
        cli::ChoiceOptions options;
        const cli::Choices choices =
            choicesOf(parsed.at("args").get<std::vector<std::string>>(), console, options);
        ProfileData data;
        data.classIndex = std::countr_zero(static_cast<unsigned>(choices.profile.classBit));
        data.levelText = std::to_string(choices.profile.level);
        data.strText = std::to_string(choices.profile.str);
        data.settings = choices.settings;
        data.profile = choices.profile;
        // An assignment keeps the target's haste item name (see CharacterProfile).
        data.profile.hasteItemName = choices.profile.hasteItemName;
        if (const auto given = parsed.find("reference");
            given != parsed.end() && !given->is_null()) {
            data.reference = referenceOf(*given);
        }
        return Json{{"code", cli::exitSuccess},
                    {"err", err.str()},
                    {"text", bytesAsText(hiltmark::profileText(data))},
                    {"name", defaultProfileName()}}
            .dump();
    } catch (const CLI::ParseError& e) {
        err << e.what() << '\n';
        return failure(cli::exitUsage, err.str()).dump();
    } catch (const cli::UsageError& e) {
        err << e.what() << '\n';
        return failure(cli::exitUsage, err.str()).dump();
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return failure(cli::exitFileFailure, err.str()).dump();
    }
}

} // namespace hiltmark::web
