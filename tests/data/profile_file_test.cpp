/*
 * Writes profiles, reads them back and compares, which pins the 90-line text format and the
 * treatment of damaged input. The damage cases often start from sampleProfile(), turn it into
 * lines with profileText() and splitLines(), change lines by zero-based index, and store them with
 * joinLines() and writeBytes() before reading. Those indexes are part of the format, so moving a
 * field breaks the cases that address it by number. Two tables of named getters drive the
 * field-by-field comparison: a new stored field needs a row there and a sample value that is not
 * its default. The window title is tested on path strings alone.
 */
#include "data/names.h"
#include "data/profile_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include "engine/text.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

using test::readBytes;
using test::writeBytes;

// Splits at CR LF alone, so a lone CR or LF stays inside its line. Text after the last break is
// not returned but fails the test: "a\r\nb" gives one line and a failure, while the empty text
// gives no lines and passes.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The next line starts two past the break, after both of its characters: a break at 2 gives a
    // start of 4. Two breaks in a row give an empty line, which has to be kept because empty texts
    // count as lines of the format.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the text does not end with CR LF";
    return lines;
}

// The last line gets its break too, so with the default break splitLines() gives back the same
// list, as long as no line holds CR LF itself.
std::string joinLines(const std::vector<std::string>& lines, const char* lineBreak = "\r\n") {
    std::string text;
    for (const auto& line : lines) {
        text += line + lineBreak;
    }
    return text;
}

class ProfileFileTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so no test sees another's files. The
    // folder has to stay declared before path, which is built from it.
    test::TempDir dir;
    std::string path = dir.file(defaultProfileName());
};

TEST_F(ProfileFileTest, AFreshProgramWritesNinetyLines) {
    ProfileData data;
    data.levelText = "50";
    data.strText = "110";
    const std::vector<std::string> lines = splitLines(profileText(data));
    ASSERT_EQ(lines.size(), 90u);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 30);
    // Other tests rely on these positions: 0 is the class index, 1 and 2 are levelText and
    // strText, 3 is the hit chance, 13 the haste, 14 the name of the haste item, and 30 to 89 the
    // career values. An empty text still takes up its line; leaving one out would shift what
    // follows.
    const std::vector<std::string> expected = {
        "0", "50", "110", "0.6", "0.03", "0.05", "0.5", "0.45", "0.45", "0.1",
        "0", "0",  "1",   "0",   "",     "0",    "0",   "0",    "0",    "0",
        "0", "0",  "0",   "0",   "0",    "0",    "",    "",     "",     ""};
    EXPECT_EQ(head, expected);
    for (std::size_t i = 30; i < 90; ++i) {
        EXPECT_EQ(lines[i], "0");
    }
}

// Builds the record the round trips start from. Keep its stored values off the defaults, or the
// comparison with a new record fails. Some tests also count on exact values, such as class index
// 5, hit chance 0.55 and the career values.
ProfileData sampleProfile() {
    ProfileData data;
    data.classIndex = 5;
    data.levelText = "47";
    data.strText = "210";
    data.settings.hitChance = 0.55;
    data.settings.procChanceOneHand = 0.025;
    data.settings.procChanceTwoHand = 0.07;
    data.settings.resistChance = 0.4;
    data.settings.weightMin = 0.3;
    data.settings.weightMagic = 0.5;
    data.settings.weightMax = 0.2;
    data.settings.suppressBackstab = true;
    data.settings.suppressBash = true;
    data.settings.backstabReadiness = 0.75;
    data.profile.haste = 0.21;
    data.profile.hasteItemName = "Flowing Black Silk Sash";
    data.profile.backstabSkill = 180;
    data.profile.doubleAttackSkill = 150;
    // Negative skills have to survive a file that writes them unsigned. Slot 7 of the weapon
    // skills, set below, goes to the edge of the 16-bit range.
    data.profile.dualWieldSkill = -1;
    for (int i = 0; i < weaponSkillSlots; ++i) {
        // Each slot gets its own number, 100 for slot 0 and 101 for slot 1, so two swapped slots
        // would show.
        data.profile.weaponSkills[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(100 + i);
    }
    data.profile.weaponSkills[7] = -32768;
    data.reference.primaryName = "Ragebringer";
    data.reference.offName = "Blade of Carnage";
    data.reference.hasteName = "Flowing Black Silk Sash";
    data.reference.label = "Ragebringer + Blade of Carnage + Flowing Black Silk Sash";
    for (int i = 0; i < careerLevels; ++i) {
        // The added 1 keeps the first value off 0, which a new record holds. The values run 1,
        // 1001, 2001 up to 59001 at index 59, so a shift by one line is visible.
        data.reference.careerDpm[static_cast<std::size_t>(i)] = i * 1000 + 1;
    }
    return data;
}

// Each stored field of the two records, named for the failure message.
template <typename Record> struct Field {
    const char* name;
    // Text lets doubles, flags, integers and names share one comparison. Doubles go through
    // generalNumber(), so two that print the same count as equal.
    std::function<std::string(const Record&)> text;
};

// One row for each stored setting. Settings a profile does not hold, such as restrictToClass, must
// stay out: the loops expect each row to come back from the file.
const std::vector<Field<CalcSettings>>& storedSettings() {
    static const std::vector<Field<CalcSettings>> fields = {
        {"hitChance", [](const CalcSettings& s) { return generalNumber(s.hitChance); }},
        {"procChanceOneHand",
         [](const CalcSettings& s) { return generalNumber(s.procChanceOneHand); }},
        {"procChanceTwoHand",
         [](const CalcSettings& s) { return generalNumber(s.procChanceTwoHand); }},
        {"resistChance", [](const CalcSettings& s) { return generalNumber(s.resistChance); }},
        {"weightMin", [](const CalcSettings& s) { return generalNumber(s.weightMin); }},
        {"weightMagic", [](const CalcSettings& s) { return generalNumber(s.weightMagic); }},
        {"weightMax", [](const CalcSettings& s) { return generalNumber(s.weightMax); }},
        {"suppressBackstab",
         [](const CalcSettings& s) { return std::to_string(s.suppressBackstab); }},
        {"suppressBash", [](const CalcSettings& s) { return std::to_string(s.suppressBash); }},
        {"backstabReadiness",
         [](const CalcSettings& s) { return generalNumber(s.backstabReadiness); }},
    };
    return fields;
}

const std::vector<Field<CharacterProfile>>& storedProfileFields() {
    static const std::vector<Field<CharacterProfile>> fields = [] {
        std::vector<Field<CharacterProfile>> f = {
            {"haste", [](const CharacterProfile& p) { return generalNumber(p.haste); }},
            {"hasteItemName", [](const CharacterProfile& p) { return p.hasteItemName; }},
            {"backstabSkill",
             [](const CharacterProfile& p) { return std::to_string(p.backstabSkill); }},
            {"doubleAttackSkill",
             [](const CharacterProfile& p) { return std::to_string(p.doubleAttackSkill); }},
            {"dualWieldSkill",
             [](const CharacterProfile& p) { return std::to_string(p.dualWieldSkill); }},
        };
        // One row per slot, so a failure points at a single skill and not at the whole array.
        for (std::size_t i = 0; i < weaponSkillSlots; ++i) {
            // The slot number is captured by value because the getter outlives the loop. It also
            // goes into the text, 3:103 for slot 3 of the sample, since these rows share one name.
            f.push_back({"weaponSkills", [i](const CharacterProfile& p) {
                             return std::to_string(i) + ":" + std::to_string(p.weaponSkills[i]);
                         }});
        }
        return f;
    }();
    return fields;
}

// Runs in three stages: the sample differs from a new record, the file gives the sample back, and
// applying the loaded records changes the stored fields and no others.
TEST_F(ProfileFileTest, EveryStoredFieldComesBackFieldByField) {
    const ProfileData saved = sampleProfile();
    const ProfileData fresh;
    // The sample holds no default anywhere, so a field that is not read or
    // not written shows.
    EXPECT_NE(saved.classIndex, fresh.classIndex);
    for (const auto& field : storedSettings()) {
        EXPECT_NE(field.text(saved.settings), field.text(fresh.settings)) << field.name;
    }
    for (const auto& field : storedProfileFields()) {
        EXPECT_NE(field.text(saved.profile), field.text(fresh.profile)) << field.name;
    }
    EXPECT_NE(saved.reference.offName, "");

    ASSERT_TRUE(writeProfileFile(path, saved));
    const std::vector<std::string> lines = splitLines(readBytes(path));
    ASSERT_EQ(lines.size(), 90u);
    // The dual wield skill of -1 plus 65536 gives 65535, and weapon skill slot 7, -32768 plus
    // 65536, gives 32768.
    EXPECT_EQ(lines[17], "65535"); // skills are written unsigned
    EXPECT_EQ(lines[25], "32768");

    // A field the reader skipped would not match the sample, because the checks above showed that
    // the sample differs from a new record.
    const std::optional<ProfileData> loaded = readProfileFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->classIndex, 5);
    EXPECT_EQ(loaded->levelText, "47");
    EXPECT_EQ(loaded->strText, "210");
    for (const auto& field : storedSettings()) {
        EXPECT_EQ(field.text(loaded->settings), field.text(saved.settings)) << field.name;
    }
    for (const auto& field : storedProfileFields()) {
        EXPECT_EQ(field.text(loaded->profile), field.text(saved.profile)) << field.name;
    }
    EXPECT_EQ(loaded->reference.primaryName, saved.reference.primaryName);
    EXPECT_EQ(loaded->reference.offName, saved.reference.offName);
    EXPECT_EQ(loaded->reference.hasteName, saved.reference.hasteName);
    EXPECT_EQ(loaded->reference.label, saved.reference.label);
    EXPECT_EQ(loaded->reference.careerDpm, saved.reference.careerDpm);
    // What a profile does not hold keeps the values of a new record.
    EXPECT_EQ(loaded->profile.classBit, ClassBit::Warrior);
    EXPECT_EQ(loaded->profile.level, 0);
    EXPECT_TRUE(loaded->settings.restrictToClass);
    EXPECT_FALSE(loaded->settings.hasteAsDelayReduction);

    // Applied to the window's records, every stored field arrives and the
    // others stay as they were.
    CalcSettings settings;
    // Both flags are set against what the loaded record holds, so copying that record whole would
    // flip them back.
    settings.restrictToClass = false;
    settings.hasteAsDelayReduction = true;
    applyStoredSettings(loaded->settings, settings);
    for (const auto& field : storedSettings()) {
        EXPECT_EQ(field.text(settings), field.text(saved.settings)) << field.name;
    }
    EXPECT_FALSE(settings.restrictToClass);
    EXPECT_TRUE(settings.hasteAsDelayReduction);
    CharacterProfile profile;
    // The loaded profile holds Warrior and level 0, which must not replace these two. Its class
    // index came back as 5 all the same, so reading does not derive classBit from it.
    profile.classBit = ClassBit::Monk;
    profile.level = 33;
    applyStoredProfile(loaded->profile, profile);
    for (const auto& field : storedProfileFields()) {
        EXPECT_EQ(field.text(profile), field.text(saved.profile)) << field.name;
    }
    EXPECT_EQ(profile.classBit, ClassBit::Monk);
    EXPECT_EQ(profile.level, 33);
}

TEST_F(ProfileFileTest, AByteOrderMarkAndNumbersBeyondTheRangeReadTheSameEveryTime) {
    std::vector<std::string> lines = splitLines(profileText(sampleProfile()));
    // The mark sits directly before the 5. Unless it is skipped, the line has no leading number
    // and the file is refused.
    lines[0] = "\xEF\xBB\xBF" + lines[0];
    // A double ends near 1.8e308, so this overflows. It reads as 0, and so does its negative;
    // neither infinity nor the largest double may get into the record.
    lines[3] = "1e999";   // hit chance
    lines[13] = "-1e999"; // haste
    writeBytes(path, joinLines(lines));
    const auto loaded = readProfileFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->classIndex, 5);
    EXPECT_EQ(loaded->settings.hitChance, 0.0);
    EXPECT_EQ(loaded->profile.haste, 0.0);

    // Odd input has to settle after one save: the file written from the first reading and the one
    // written from the second must be equal byte for byte.
    ASSERT_TRUE(writeProfileFile(path, *loaded));
    const std::string first = readBytes(path);
    EXPECT_EQ(splitLines(first)[3], "0");
    EXPECT_EQ(splitLines(first)[13], "0");
    const auto again = readProfileFile(path);
    ASSERT_TRUE(again);
    ASSERT_TRUE(writeProfileFile(path, *again));
    EXPECT_EQ(readBytes(path), first);
}

TEST_F(ProfileFileTest, ReferenceDpmBelowOneIsStoredAsZero) {
    std::vector<std::string> lines = splitLines(profileText(sampleProfile()));
    // -5 and 0 both give 0, while 1 is the lowest value kept. The last of the four does not fit in
    // 32 bits and stops at 2147483647 instead of wrapping.
    lines[30] = "-5";
    lines[31] = "0";
    lines[32] = "1";
    lines[33] = "99999999999";
    writeBytes(path, joinLines(lines));
    const auto loaded = readProfileFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->reference.careerDpm[0], 0);
    EXPECT_EQ(loaded->reference.careerDpm[1], 0);
    EXPECT_EQ(loaded->reference.careerDpm[2], 1);
    EXPECT_EQ(loaded->reference.careerDpm[3], 2147483647);
}

// A refusal carries its reason: the fault, and as detail the first line without its break, cut to
// profileLineShown characters. 9 and -1 are numbers but lie outside 0 to 6, so they are refused
// just as a word is.
TEST_F(ProfileFileTest, AFileWhoseFirstLineHoldsNoClassIndexIsNoProfile) {
    const struct {
        // The case with a zero byte gives its length, since a string made from the bare literal
        // would end at that byte. The length of 5 also leaves out the line feed, so that line ends
        // with the file.
        std::string bytes;
        std::string firstLine;
    } cases[] = {
        {"", ""},
        {"Ranger\r\n55\r\n", "Ranger"},
        {"9\r\n50\r\n", "9"},
        {"-1\r\n", "-1"},
        {std::string("\x7f\x01\xfe\0x\n", 5), std::string("\x7f\x01\xfe\0x", 5)},
        {std::string(100, 'z'), std::string(profileLineShown, 'z')},
    };
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        const ProfileRead read = readProfile(path);
        EXPECT_FALSE(read.data) << c.firstLine;
        EXPECT_EQ(read.fault, ProfileRead::Fault::NotAProfile) << c.firstLine;
        EXPECT_EQ(read.detail, c.firstLine);
    }
    // In the message the control bytes 0x7F and 0x01 turn into question marks, while 0xE9 passes
    // unchanged.
    EXPECT_EQ(notAProfileText("p.pro", std::string("\x7f\x01\xe9", 3)),
              "The file p.pro is not a profile: its first line, \"??\xe9\", holds no class "
              "index from 0 to 6.");
    // A number is read as its leading part, after blanks.
    writeBytes(path, " 3abc\r\n");
    const ProfileRead leading = readProfile(path);
    ASSERT_TRUE(leading.data);
    EXPECT_EQ(leading.data->classIndex, 3);
    EXPECT_EQ(leading.fault, ProfileRead::Fault::None);

    // Nothing there, a folder, a device: not opened, and said why.
    EXPECT_EQ(readProfile(path + ".none").fault, ProfileRead::Fault::CannotOpen);
    EXPECT_EQ(readProfile(dir.path().string()).detail, "it is a folder");
}

// Missing lines read as 0 or as empty texts, not as the defaults of a new record: the hit chance
// becomes 0 here, where a new record writes 0.6.
TEST_F(ProfileFileTest, ShortFilesReadAsZeroAndEmptyTexts) {
    // The class index is the one line a profile cannot do without, and it counts even without a
    // break after it.
    writeBytes(path, "0");
    auto loaded = readProfileFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->classIndex, 0);
    EXPECT_EQ(loaded->levelText, "");
    EXPECT_EQ(loaded->settings.hitChance, 0.0);
    EXPECT_EQ(loaded->settings.backstabReadiness, 0.0);
    EXPECT_EQ(loaded->reference, ReferenceConfig{});

    // Line feeds alone, and a last line without a break.
    writeBytes(path, "6\n60\n255\n0.7");
    loaded = readProfileFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->classIndex, 6);
    EXPECT_EQ(loaded->levelText, "60");
    EXPECT_EQ(loaded->strText, "255");
    EXPECT_DOUBLE_EQ(loaded->settings.hitChance, 0.7);
    // The file ended with the hit chance, so this field has no line.
    EXPECT_EQ(loaded->settings.procChanceOneHand, 0.0);
    EXPECT_EQ(loaded->profile.hasteItemName, "");
}

TEST_F(ProfileFileTest, AClassOutsideTheSevenMakesTheFileUnreadable) {
    // 7 is one above the last index and -1 one below the first. The long number does not fit in 64
    // bits and must not be wrapped or clamped into the range.
    for (const char* first : {"7", "-1", "99999999999999999999"}) {
        std::vector<std::string> lines = splitLines(profileText(sampleProfile()));
        lines[0] = first;
        writeBytes(path, joinLines(lines));
        EXPECT_FALSE(readProfileFile(path)) << first;
    }
    // A file that cannot be opened gives no value either; callers who need to tell the two cases
    // apart use readProfile() and its fault.
    EXPECT_FALSE(readProfileFile(dir.file("missing.1.85.pro")));
    EXPECT_FALSE(readProfileFile(dir.path().string())); // a folder
}

// A line keeps at most 999 bytes. The rest is dropped up to the break; read as a line of its own,
// it would shift the fields after it.
TEST_F(ProfileFileTest, LongLinesAreCutAndStillCountAsOneLine) {
    std::vector<std::string> lines = splitLines(profileText(sampleProfile()));
    lines[1] = std::string(999, '4');
    // 999 characters are kept and 501 dropped, and the hit chance on the next line still reads as
    // 0.55.
    lines[2] = std::string(1500, 'x');
    // 998 letters and the CR make exactly 999 bytes. The break that follows has its own CR, so
    // this one stays part of the name.
    lines[14] = std::string(998, 'c') + "\r"; // a stray CR inside the limit
    writeBytes(path, joinLines(lines));
    const auto loaded = readProfileFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->levelText, std::string(999, '4'));
    EXPECT_EQ(loaded->strText, std::string(999, 'x'));
    EXPECT_DOUBLE_EQ(loaded->settings.hitChance, 0.55);
    EXPECT_EQ(loaded->profile.hasteItemName, std::string(998, 'c') + "\r");
    EXPECT_EQ(loaded->reference.careerDpm[59], 59001);
}

TEST_F(ProfileFileTest, LineBreaksInsideTextsDoNotShiftTheLines) {
    ProfileData data = sampleProfile();
    // CR and LF each become one space on writing, so this text comes back with two spaces and
    // takes up a single line.
    data.levelText = "5\r\n0";
    data.reference.label = "A\nB";
    ASSERT_TRUE(writeProfileFile(path, data));
    const auto loaded = readProfileFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->levelText, "5  0");
    EXPECT_EQ(loaded->reference.label, "A B");
    // The career values come last, so an extra line from either text would move them.
    EXPECT_EQ(loaded->reference.careerDpm, data.reference.careerDpm);
}

TEST_F(ProfileFileTest, AFailedWriteKeepsTheOldProfile) {
    ASSERT_TRUE(writeProfileFile(path, sampleProfile()));
    const std::string before = readBytes(path);
    // The folder "gone" does not exist, so this write cannot succeed, and it must not touch the
    // profile saved before.
    const WriteResult result = writeProfileFile(dir.file("gone/x.1.85.pro"), ProfileData{});
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(readBytes(path), before);
}

struct TitleCase {
    const char* path;
    const char* title;
};

TEST(ProfileWindowTitle, NamesTheFileWithoutFolderAndExtension) {
    const TitleCase cases[] = {
        {"C:\\Games\\main.1.85.pro", "Veldor's Hiltmark [main]"},
        {"default.1.85.pro", "Veldor's Hiltmark [default]"},
        {"/home/u/main.1.85.pro", "Veldor's Hiltmark [main]"},
        {"/home/u/noext", "Veldor's Hiltmark [noext]"},
        // A dot in a folder's name is not the file's.
        {"C:\\Old.Tools\\main.1.85.pro", "Veldor's Hiltmark [main]"},
        {"/home/u/.local/share/hiltmark/main.1.85.pro", "Veldor's Hiltmark [main]"},
        {"/home/u/my.profiles\\win.1.85.pro", "Veldor's Hiltmark [win]"},
        {"/home/u/.hidden", "Veldor's Hiltmark []"},
        {"", "Veldor's Hiltmark []"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profileWindowTitle(c.path), c.title);
    }
}

} // namespace
} // namespace hiltmark
