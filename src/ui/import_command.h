#pragma once

#include <QWidget>

#include <string>

namespace hiltmark::ui {

// "&Import weapons from a server table...": asks for a server's item table,
// then its spell table, reads both with a progress indicator, shows how many
// weapons and haste items they hold and how many of those names the files
// already have, and on Yes merges them into the weapon file and the haste
// file; a second question decides whether records of names already there are
// replaced. The weapons it compares with are those of the weapon list.
// True when the weapon file was written: the caller then reloads the list.
bool importServerTablesCommand(QWidget* parent, const std::string& weaponPath,
                               const std::string& hastePath);

} // namespace hiltmark::ui
