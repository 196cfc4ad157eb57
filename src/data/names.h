#pragma once

#include "engine/labels.h"

#include <string>
#include <string_view>

namespace hiltmark {

// The version is part of every data file's name, so a new version reads and
// writes its own files beside those of an older one.
inline constexpr std::string_view programVersion = "1.85";

// Data files are opened by these bare names in the working directory.
std::string weaponFileName();             // weapon.1.85.txt
std::string hasteFileName();              // haste.1.85.txt
std::string defaultProfileName();         // default.1.85.pro
std::string announcementFileName();       // announcement.1.85.txt
std::string hiddenAnnouncementFileName(); // _announcement.1.85.txt
std::string revisionsFileName();          // revisions.1.85.txt
std::string serverFileName();             // server.1.85.txt
std::string profileExtension();           // 1.85.pro (no leading dot)
std::string profileFilter();              // Profiles (*.1.85.pro)|*.1.85.pro

} // namespace hiltmark
