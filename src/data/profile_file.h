#pragma once

#include "data/safe_write.h"
#include "engine/character.h"
#include "engine/reference.h"
#include "engine/settings.h"

#include <cstddef>
#include <optional>
#include <string>

namespace hiltmark {

inline constexpr int profileLineCount = 90;

// The values of a profile file's 90 lines. The window fills it from its
// controls to save, and applies it to its controls after a load.
struct ProfileData {
    int classIndex = 0;    // line 1: 0 Warrior ... 6 Monk
    std::string levelText; // line 2, as typed
    std::string strText;   // line 3, as typed
    // Lines 4 to 13: the ten stored settings. The other four fields of the
    // record keep their defaults and are not read from or written to a file.
    CalcSettings settings;
    // Lines 14 to 26: haste, hasteItemName, backstabSkill, doubleAttackSkill,
    // dualWieldSkill and weaponSkills[0..7]. Other fields stay at their values
    // of a new profile.
    CharacterProfile profile;
    ReferenceConfig reference; // lines 27 to 90
};

// Copies what a profile stores into the window's records, leaving every
// other field as it is: the ten settings of lines 4 to 13 (not the list
// restrictions nor the haste display), and haste, haste item name and the
// unmaxed skills of lines 14 to 26 (not class, level, STR).
void applyStoredSettings(const CalcSettings& stored, CalcSettings& target);
void applyStoredProfile(const CharacterProfile& stored, CharacterProfile& target);

// The 90 lines, CR LF after each.
std::string profileText(const ProfileData& data);

// What reading a profile came to.
struct ProfileRead {
    enum class Fault { None, CannotOpen, NotAProfile };
    std::optional<ProfileData> data;
    Fault fault = Fault::None;
    // For CannotOpen why not; for NotAProfile the first line (at most
    // profileLineShown characters of it).
    std::string detail;
};

inline constexpr std::size_t profileLineShown = 60;

// Reads a profile. Nothing when the file cannot be opened, or when line 1
// does not begin with a class index from 0 to 6 (random bytes, an empty file,
// a class name: such a file is not a profile and changes nothing). Each line
// is read as its leading number, as the writer puts it; missing lines read as
// empty lines.
ProfileRead readProfile(const std::string& path);
std::optional<ProfileData> readProfileFile(const std::string& path);

// "The file P is not a profile: its first line, "L", holds no class index
// from 0 to 6." Bytes below 32 in the line show as "?".
std::string notAProfileText(const std::string& path, const std::string& firstLine);

WriteResult writeProfileFile(const std::string& path, const ProfileData& data);

// "Veldor's Hiltmark [main]" for C:\Games\main.1.85.pro or /home/u/main.1.85.pro:
// the file's name (after the last "/" or "\") up to its first ".".
std::string profileWindowTitle(const std::string& path);

// "Veldor's Hiltmark", the window's caption before any profile names it.
inline constexpr const char* mainWindowCaption = "Veldor's Hiltmark";

} // namespace hiltmark
