// servers: the game servers whose files come with the program, for --server.
#include "cli/cli.h"
#include "cli/verb.h"
#include "import/servers.h"
#include "import/summary.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace hiltmark::cli {

Verb addServersVerb(CLI::App& parser) {
    auto json = std::make_shared<bool>(false);
    CLI::App* command = parser.add_subcommand(
        "servers", "List the game servers whose weapon, sources and haste files come with the "
                   "program (the names --server takes), a line each: name, full name, the "
                   "number of weapons and haste items, and the month the server's tables were "
                   "taken");
    command->add_flag("--json", *json, "Print the list as JSON");

    return {command, [json](Console& console) {
                const std::string bundled = bundledFilesFolder();
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                std::string text;
                for (const GameServer& server : gameServers()) {
                    const std::string folder = bundledServerFolder(server, bundled);
                    if (folder.empty()) {
                        throw FileError(
                            "the files of " + std::string(server.fullName) +
                            " that come with the program are not found in " + inQuotes(bundled) +
                            "; HILTMARK_STARTER_DIR can name the folder that holds them.");
                    }
                    const ServerFileCounts counts = countServerFiles(folder);
                    const std::string month = std::to_string(server.tablesYear) + "-" +
                                              (server.tablesMonth < 10 ? "0" : "") +
                                              std::to_string(server.tablesMonth);
                    list.push_back({{"name", server.name},
                                    {"fullName", server.fullName},
                                    {"weapons", counts.weapons},
                                    {"hasteItems", counts.hasteItems},
                                    {"tables", month}});
                    text += std::string(server.name) + '\t' + std::string(server.fullName) + '\t' +
                            countText(counts.weapons, "weapon", "weapons") + '\t' +
                            countText(counts.hasteItems, "haste item", "haste items") +
                            "\ttables of " + tablesDateText(server) + '\n';
                }
                if (*json) {
                    console.out << list.dump(2) << '\n';
                } else {
                    console.out << text;
                }
                return exitSuccess;
            }};
}

} // namespace hiltmark::cli
