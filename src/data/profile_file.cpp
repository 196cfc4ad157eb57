/*
 * Converts a profile between its records and a text file in which a value is known only by its
 * line number. Saving builds the whole text in memory and hands it to the atomic writer; loading
 * collects the lines first, then fills a fresh record from them. The two apply functions then
 * carry the stored fields into records the caller already holds. Writer and reader must keep the
 * same line order.
 */
#include "data/profile_file.h"

#include "data/line_reader.h"
#include "engine/text.h"

#include <array>

namespace hiltmark {

namespace {

constexpr std::size_t maxLineLength = 999;
constexpr int classIndexCount = 7;

void appendLine(std::string& out, std::string_view text) {
    // A line break inside a text would shift every later line.
    for (const char c : text) {
        out.push_back((c == '\r' || c == '\n') ? ' ' : c);
    }
    // Exactly one line goes out per call, even for an empty text, which keeps the numbering fixed.
    out.append("\r\n");
}

void appendReal(std::string& out, double value) {
    appendLine(out, generalNumber(value));
}

void appendInteger(std::string& out, long long value) {
    appendLine(out, formatText("%lld", value));
}

// The skills are written as unsigned 16-bit numbers; reading keeps 16 bits, so
// a negative value comes back as it was.
void appendSkill(std::string& out, std::int16_t value) {
    // The cast avoids a minus sign: -1 is written as 65535, whose low 16 bits read back as -1.
    appendInteger(out, static_cast<std::uint16_t>(value));
}

std::int32_t readDpm(std::string_view line) {
    const std::int32_t value = leadingInt32(line);
    // Negative figures become 0, so -5 in the file loads as 0.
    return value < 1 ? 0 : value;
}

} // namespace

// The order of the calls is the file format: one more line in the middle would move every later
// value away from the number readProfileFile looks it up by.
std::string profileText(const ProfileData& data) {
    std::string out;
    out.reserve(1024);
    appendInteger(out, data.classIndex);
    appendLine(out, data.levelText);
    appendLine(out, data.strText);

    const CalcSettings& s = data.settings;
    appendReal(out, s.hitChance);
    appendReal(out, s.procChanceOneHand);
    appendReal(out, s.procChanceTwoHand);
    appendReal(out, s.resistChance);
    appendReal(out, s.weightMin);
    appendReal(out, s.weightMagic);
    appendReal(out, s.weightMax);
    appendInteger(out, s.suppressBackstab ? 1 : 0);
    appendInteger(out, s.suppressBash ? 1 : 0);
    appendReal(out, s.backstabReadiness);

    const CharacterProfile& p = data.profile;
    appendReal(out, p.haste);
    appendLine(out, p.hasteItemName);
    appendSkill(out, p.backstabSkill);
    appendSkill(out, p.doubleAttackSkill);
    appendSkill(out, p.dualWieldSkill);
    for (const std::int16_t skill : p.weaponSkills) {
        appendSkill(out, skill);
    }

    const ReferenceConfig& r = data.reference;
    appendLine(out, r.primaryName);
    appendLine(out, r.offName);
    appendLine(out, r.hasteName);
    appendLine(out, r.label);
    for (const std::int32_t dpm : r.careerDpm) {
        appendInteger(out, dpm);
    }
    return out;
}

std::optional<ProfileData> readProfileFile(const std::string& path) {
    InputFile file(path, dataFileSizeLimit);
    if (!file) {
        return std::nullopt;
    }
    std::array<std::string, profileLineCount> lines;
    LineReader reader(file.get());
    // A short file ends the loop early and leaves the remaining strings empty, so the lookups
    // below stay valid for all 90 lines.
    for (std::string& line : lines) {
        if (!reader.next(line, maxLineLength)) {
            break;
        }
    }
    // Tells a read error from a plain end of file, so that half a profile is not taken for a short
    // one.
    if (reader.failed()) {
        return std::nullopt;
    }
    // Takes line numbers counted from 1, as the header does: line(1) is lines[0]. The number is
    // not checked, so callers must stay within 1 to profileLineCount.
    const auto line = [&lines](int number) -> const std::string& {
        return lines[static_cast<std::size_t>(number - 1)];
    };

    const long long classIndex = leadingInteger(line(1));
    // Checked before the cast to int, since narrowing first could turn a huge number into a valid
    // index.
    if (classIndex < 0 || classIndex >= classIndexCount) {
        return std::nullopt;
    }
    // Built in place: a copy of a CharacterProfile does not take the haste
    // item's name.
    std::optional<ProfileData> result(std::in_place);
    ProfileData& data = *result;
    data.classIndex = static_cast<int>(classIndex);
    data.levelText = line(2);
    data.strText = line(3);

    CalcSettings& s = data.settings;
    s.hitChance = leadingReal(line(4));
    s.procChanceOneHand = leadingReal(line(5));
    s.procChanceTwoHand = leadingReal(line(6));
    s.resistChance = leadingReal(line(7));
    s.weightMin = leadingReal(line(8));
    s.weightMagic = leadingReal(line(9));
    s.weightMax = leadingReal(line(10));
    // Any number but 0 counts as set, though the writer puts only 1 or 0.
    s.suppressBackstab = leadingInteger(line(11)) != 0;
    s.suppressBash = leadingInteger(line(12)) != 0;
    s.backstabReadiness = leadingReal(line(13));

    CharacterProfile& p = data.profile;
    p.haste = leadingReal(line(14));
    p.hasteItemName = line(15);
    p.backstabSkill = leadingInt16(line(16));
    p.doubleAttackSkill = leadingInt16(line(17));
    p.dualWieldSkill = leadingInt16(line(18));
    for (int slot = 0; slot < weaponSkillSlots; ++slot) {
        p.weaponSkills[static_cast<std::size_t>(slot)] = leadingInt16(line(19 + slot));
    }

    ReferenceConfig& r = data.reference;
    r.primaryName = line(27);
    r.offName = line(28);
    r.hasteName = line(29);
    r.label = line(30);
    for (int level = 0; level < careerLevels; ++level) {
        r.careerDpm[static_cast<std::size_t>(level)] = readDpm(line(31 + level));
    }
    return result;
}

// Copied field by field because assigning the whole record would also overwrite the settings a
// file doesn't hold. A newly stored setting has to be added here as well as in the writer and the
// reader.
void applyStoredSettings(const CalcSettings& stored, CalcSettings& target) {
    target.hitChance = stored.hitChance;
    target.procChanceOneHand = stored.procChanceOneHand;
    target.procChanceTwoHand = stored.procChanceTwoHand;
    target.resistChance = stored.resistChance;
    target.weightMin = stored.weightMin;
    target.weightMagic = stored.weightMagic;
    target.weightMax = stored.weightMax;
    target.suppressBackstab = stored.suppressBackstab;
    target.suppressBash = stored.suppressBash;
    target.backstabReadiness = stored.backstabReadiness;
}

void applyStoredProfile(const CharacterProfile& stored, CharacterProfile& target) {
    target.haste = stored.haste;
    // Named explicitly, as a copy of the whole profile would leave this name out.
    target.hasteItemName = stored.hasteItemName;
    target.backstabSkill = stored.backstabSkill;
    target.doubleAttackSkill = stored.doubleAttackSkill;
    target.dualWieldSkill = stored.dualWieldSkill;
    target.weaponSkills = stored.weaponSkills;
}

WriteResult writeProfileFile(const std::string& path, const ProfileData& data) {
    return writeFileAtomically(path, profileText(data));
}

std::string profileWindowTitle(const std::string& path) {
    // The file's own name up to its first ".": a dotted folder, the norm for
    // the program's own data folder, does not cut the title short.
    std::string_view part(path);
    // Both separators count on every system; without one the whole path is taken as the name.
    const std::size_t slash = part.find_last_of("\\/");
    if (slash != std::string_view::npos) {
        part = part.substr(slash + 1);
    }
    // For main.1.85.pro the first dot is at 4, which leaves "main"; with no dot, find gives npos
    // and the full name stays.
    part = part.substr(0, part.find('.'));
    std::string title = mainWindowCaption;
    title.append(" [").append(part).append("]");
    return title;
}

} // namespace hiltmark
