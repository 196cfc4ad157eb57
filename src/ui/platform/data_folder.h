#pragma once

#include <QString>

namespace hiltmark::ui {

// The folder the program keeps its data files in when a desktop starts it:
// $HILTMARK_HOME, or else "hiltmark" in the user's data folder
// (%LOCALAPPDATA% on Windows, ~/.local/share elsewhere).
QString userDataFolder();

// Makes the folder and copies into it every starter file it lacks (those at
// the top of the starter folder: the servers' folders are the window's to
// copy from, once the player has chosen); files the user already has are
// never overwritten. The announcement is not brought back once the user has
// hidden it. False when the folder cannot be made.
bool copyStarterFiles(const QString& starterFolder, const QString& dataFolder);

// On Windows the program does on its start what the launcher does on Linux:
// it fills the user's data folder from the starter files installed beside it
// (share/hiltmark/starter next to bin, or $HILTMARK_STARTER_DIR) and works
// there. False when the folder cannot be made or entered.
bool enterUserDataFolder();

} // namespace hiltmark::ui
