#pragma once

// The import of a game server's database into the program's data files. A
// server's items and spells_new tables, exported as tab-separated text, are
// read by TsvReader (columns found by their names); importServerTables turns
// each melee weapon into a Weapon and each other worn-haste item into a
// HasteItem, working out haste and proc damage with the server's own spell
// rules (spell_rules.h), and reports the rows it cannot read. mergeByName and
// writeImport bring the result into the weapon file and the haste file by
// name; starter.h makes the files a new data folder starts with, and
// servers.h puts the chosen server's files into a data folder or changes a
// folder over to another server's.
//
// Builds on src/engine (the records) and src/data (the files); nothing there
// includes this folder.

#include "import/inventory.h"
#include "import/merge.h"
#include "import/server_tables.h"
#include "import/servers.h"
#include "import/spell_rules.h"
#include "import/starter.h"
#include "import/summary.h"
#include "import/tsv_reader.h"
