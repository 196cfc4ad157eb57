#pragma once

// The program's data files: the weapon file, the one WeaponList and
// the filter-and-sort that every weapon selector and the finder go through,
// the haste items, the profile file, and the versioned names of the data
// files; beside the weapon record, where each weapon comes from (kept in a
// file beside the weapon file) and what a character owns. Files are read
// whole into plain records and written whole through a temporary file, so a
// failed write never costs the user the old file. Every write goes through
// the file operations of safe_write.h, which tests replace to make any step
// fail; the folder-level parts of those writes (the lock of a data folder,
// the journal, the backup and the recovery) are in folder_guard.h.
//
// The files build on src/engine, whose records they read and write; nothing
// in src/engine includes this folder.

#include "data/file_path.h"
#include "data/folder_guard.h"
#include "data/haste_file.h"
#include "data/names.h"
#include "data/owned.h"
#include "data/profile_file.h"
#include "data/safe_write.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
