#pragma once

#include <QWidget>

#include <string>

namespace hiltmark::ui {

// Which data files an import changed: the caller then reloads the weapon
// list, and refills the haste selector, so the new records can be chosen at
// once.
struct ImportOutcome {
    bool weaponFileChanged = false;
    bool hasteFileChanged = false;
};

// "&Import weapons from a server table...": asks in one dialog for a
// server's item table and spell table (the zone table and the item sources
// optional, see ImportFilesDialog), reads them with a progress indicator, shows how many
// weapons and haste items they hold and how many of those names the files
// already have, and on Yes merges them into the weapon file and the haste
// file; a second question decides whether records of names already there are
// replaced. When no name is new, one question asks only that. The weapons it
// compares with are those of the weapon list.
ImportOutcome importServerTablesCommand(QWidget* parent, const std::string& weaponPath,
                                        const std::string& hastePath);

} // namespace hiltmark::ui
