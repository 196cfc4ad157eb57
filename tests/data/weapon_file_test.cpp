/*
 * Tests the weapon file from both sides: parsing lines into a WeaponList, and writing weapons back
 * as lines of 40 fields parted by 39 bars. The fixture keeps one file, one list and the reported
 * messages; load writes text and reads it, save writes weapons, and reload reads whatever the file
 * then holds. Many tests go through save and reload, since a saved file must read back without bad
 * records and a second save must not change it. Others feed damaged, oddly ended or block-crossing
 * input and check which records survive.
 */
#include "data/line_reader.h"
#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// This text and sampleSpear() describe the same weapon and must change together. Haste stands here
// in percent, 12.5, and in the weapon as the fraction 0.125.
const std::string spearLine =
    "Sample Spear|2P|11110000000000|30|40|12.5|50|0|0|Sample Burn|20|5|0|0|0|0|0|0|0|10|0|0|0|0|"
    "0|0|P|Y|N|N|N|N|Y|N|N|0|N|N|QZQ|hits hard";
// The closing bar belongs to the record: it opens the empty notes field, and without it the line
// would have 39 fields and be refused.
const std::string clubLine = "Sample Club|1B|10000000000000|8|30|0|0|0|0|No "
                             "Effect|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|N|N|N|N|N|N|N|N|N|0|N|N|QZQ|";

Weapon sampleSpear() {
    Weapon w;
    w.name = "Sample Spear";
    w.type = WeaponType::TwoHandPiercing;
    w.usableBy = ClassBit::Warrior | ClassBit::Paladin | ClassBit::ShadowKnight | ClassBit::Ranger;
    w.damage = 30;
    w.delay = 40;
    w.haste = 0.125;
    w.procDamage = 50;
    w.procName = "Sample Burn";
    w.procMinLevel = 20;
    w.modStr = 5;
    w.modFire = 10; // field 20 of the record line
    w.hand = handPrimaryOnly;
    w.lore = true;
    w.magic = true;
    w.notes = "hits hard";
    return w;
}

// The proc name is left unset. The writer puts "No Effect" in its place, so this weapon does not
// come back equal until that name is filled in.
Weapon sampleClub() {
    Weapon w;
    w.name = "Sample Club";
    w.type = WeaponType::OneHandBlunt;
    w.usableBy = ClassBit::Warrior;
    w.damage = 8;
    w.delay = 30;
    return w;
}

// One weapon file in a fresh folder, read into a list with every bad-record
// message kept.
class WeaponFileTest : public ::testing::Test {
protected:
    void load(std::string_view content) {
        writeBytes(path, content);
        reload();
    }
    // The messages are cleared here because the callback appends to them. The list needs no
    // clearing, since readWeaponFile replaces what it held.
    void reload() {
        messages.clear();
        readWeaponFile(path, list, [this](const std::string& m) { messages.push_back(m); });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (std::size_t i = 0; i < list.count(); ++i) {
            result.push_back(list.at(i).name);
        }
        return result;
    }
    // The pointers set the order of the records, and their weapons must live until the call
    // returns. A failed ASSERT leaves this helper but not the test that called it.
    void save(std::vector<const Weapon*> weapons) { ASSERT_TRUE(writeWeaponFile(path, weapons)); }

    // Must stay above path, whose initializer uses it: members are initialized in the order they
    // are declared.
    TempDir dir;
    std::string path = dir.file(weaponFileName());
    WeaponList list;
    std::vector<std::string> messages;
};

// A valid record with empty notes. It ends in the last bar, so text added behind it becomes the
// notes, and cutting one character leaves 38 bars.
std::string record(std::string name) {
    return name + "|1S|10000000000000|5|20|0|0|0|0|No "
                  "Effect|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|N|N|N|N|N|N|N|N|N|0|N|N|QZQ|";
}

TEST_F(WeaponFileTest, TheSampleRecordsAreWrittenByteForByte) {
    EXPECT_EQ(weaponRecordLine(sampleSpear()), spearLine);
    EXPECT_EQ(weaponRecordLine(sampleClub()), clubLine);

    const Weapon spear = sampleSpear();
    const Weapon club = sampleClub();
    save({&spear, &club});
    EXPECT_EQ(readBytes(path), spearLine + "\r\n" + clubLine + "\r\n");
}

TEST_F(WeaponFileTest, TheSampleRecordsReadBackFieldByField) {
    load(spearLine + "\r\n" + clubLine + "\r\n");
    ASSERT_EQ(list.count(), 2u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(list.at(0), sampleSpear());
    Weapon club = sampleClub();
    club.procName = "No Effect";
    EXPECT_EQ(list.at(1), club);
}

TEST_F(WeaponFileTest, CommentsAreSkippedAndTheFirstEmptyLineEndsReading) {
    // With 39 bars this comment has the field count of a record, so it is skipped only if the
    // slashes are checked before the fields are counted.
    const std::string comment39 = "//" + std::string(39, '|');
    load(record("A") + "\r\n// a note\r\n" + comment39 + "\r\n" + record("B") + "\r\n\r\n" +
         record("C") + "\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(messages.empty());

    // An empty line at the very start already ends reading, so the record behind it is not loaded.
    load("\r\n" + record("A") + "\r\n");
    EXPECT_EQ(list.count(), 0u);

    // A line of blanks is no end line but a bad record.
    load(record("A") + "\n   \n" + record("B"));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(messages.size(), 1u);
}

// The three bad lines have 40 bars, none and 38. The count must be exactly 39, and a bar inside
// the notes is not taken as text.
TEST_F(WeaponFileTest, BadRecordsAreReportedOneByOneAndReadingGoesOn) {
    const std::string extraBar = record("Notes") + "with | a bar";
    const std::string short38 = record("Short").substr(0, record("Short").size() - 1);
    load(record("A") + "\r\n" + extraBar + "\r\nA title\r\n" + short38 + "\r\n" + record("B") +
         "\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "There appears to be an error in the weapon data file format.  Loading "
                           "is continuing.\r\n\r\nThe bad record is: " +
                               extraBar);
    EXPECT_EQ(messages[1], badRecordMessage("A title"));
    EXPECT_EQ(messages[2], badRecordMessage(short38));
}

TEST_F(WeaponFileTest, LineFeedsAloneAndAMissingLastBreakReadAlike) {
    load(spearLine + "\n" + clubLine);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(0).notes, "hits hard");
    EXPECT_EQ(list.at(1).notes, "");
}

// The list is filled first, to show that a missing file empties it instead of leaving the old
// weapons.
TEST_F(WeaponFileTest, AMissingFileGivesAnEmptyListWithoutAWord) {
    load(record("A"));
    ASSERT_EQ(list.count(), 1u);
    path = dir.file("weapon.1.84.txt");
    reload();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_TRUE(messages.empty());
}

// The widths behave differently: the 32-bit damages stop at their limits, while 16-bit fields keep
// the low bits, so 70000 becomes 4464. In the class field the position counts and anything but 1
// is a no, so "1x1" sets the first and third class. Type and yes fields look at their first
// characters, and "1Sxyz" and "Yes" pass.
TEST(WeaponRecord, FieldsReadAsTheCLibraryReadsThem) {
    Weapon w;
    ASSERT_TRUE(parseWeaponRecord("X|1Sxyz|1x1|  -7abc|+25|36|99999999999|-3000000000|0|Proc|70000|"
                                  "65535|-1|0|0|0|0|0|0|0|0|0|0|0|0|0|y|y|Yes|N|N|N|N|N|N|-40000|"
                                  "n|N|QZQ|",
                                  w));
    EXPECT_EQ(w.type, WeaponType::OneHandSlash);
    EXPECT_EQ(w.usableBy, ClassBit::Warrior | ClassBit::ShadowKnight);
    EXPECT_EQ(w.damage, -7);
    EXPECT_EQ(w.delay, 25);
    EXPECT_DOUBLE_EQ(w.haste, 0.36);
    EXPECT_EQ(w.procDamage, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    EXPECT_EQ(w.procDotDamage, -2147483647 - 1);
    EXPECT_EQ(w.procMinLevel, 4464);
    EXPECT_EQ(w.modStr, -1);
    EXPECT_EQ(w.modDex, -1);
    EXPECT_EQ(w.hand, 'y');
    EXPECT_FALSE(w.lore); // only an upper-case Y is yes
    EXPECT_TRUE(w.noLongerDropped);
    // -40000 + 65536 = 25536.
    EXPECT_EQ(w.hasteSpellSeconds, 25536);
    EXPECT_FALSE(w.artifact);

    // Offset 2 is the type code behind "Y|". Codes are case sensitive, and the reused weapon must
    // lose its earlier OneHandSlash.
    ASSERT_TRUE(parseWeaponRecord(record("Y").replace(2, 2, "1s"), w));
    EXPECT_EQ(w.type, WeaponType::NoType);
}

// 39 bars alone make 40 empty fields, which is a valid record and not a bad one.
TEST(WeaponRecord, EmptyAndShortFieldsReadAsClear) {
    Weapon w;
    ASSERT_TRUE(parseWeaponRecord(std::string(39, '|'), w));
    Weapon fresh;
    EXPECT_EQ(w, fresh);
    EXPECT_EQ(w.hand, handEither);
}

struct ShortClassCase {
    const char* classes;
    const char* damage;
    ClassMask usableBy;
    std::int32_t value;
};

// A reader that took 14 characters regardless of the bar would count the ones of the damage as
// classes. With "01" only the second place, Paladin, may be set. The damages also cover the limit:
// 1111111111 fits 32 bits, and fourteen ones stop at 2147483647.
TEST(WeaponRecord, AShortClassFieldEndsAtItsSeparator) {
    // The damage digits that follow are no classes.
    const ShortClassCase cases[] = {
        {"1", "111", ClassBit::Warrior, 111},
        {"01", "1111111111", ClassBit::Paladin, 1111111111},
        {"", "11111111111111", 0, 2147483647},
        {"0000000000001", "11", ClassBit::Enchanter, 11},
    };
    for (const auto& c : cases) {
        Weapon w;
        ASSERT_TRUE(parseWeaponRecord("Z|1S|" + std::string(c.classes) + "|" + c.damage +
                                          "|20|0|0|0|0|No Effect|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"
                                          "N|N|N|N|N|N|N|N|N|0|N|N|QZQ|1111",
                                      w))
            << c.classes;
        EXPECT_EQ(w.usableBy, c.usableBy) << c.classes;
        EXPECT_EQ(w.damage, c.value) << c.classes;
    }
}

TEST_F(WeaponFileTest, ARecordAcrossTheReadersBlockBoundaryReadsWhole) {
    const std::size_t block = LineReader::blockSize;
    const std::string filler = record("Filler") + "\r\n";
    // Where the block ends inside the spear's line: in its middle, right
    // before its CR, and between its CR and LF.
    for (const std::size_t into : {spearLine.size() / 2, spearLine.size(), spearLine.size() + 1}) {
        SCOPED_TRACE(into);
        std::string content;
        std::size_t fillers = 0;
        // Starting here puts exactly "into" bytes of the spear's line in the first block and the
        // rest in the next.
        const std::size_t start = block - into;
        // The spare 8 keeps the gap after a filler at 9 bytes or more. The comment line that
        // closes it needs 4 for its slashes and line break, so the dash count below cannot go
        // under zero.
        while (content.size() + filler.size() + 8 < start) {
            content += filler;
            ++fillers;
        }
        // A comment fills the gap to the byte without adding a record, so the count stays at the
        // fillers plus the three records that follow.
        content += "//" + std::string(start - content.size() - 4, '-') + "\r\n";
        ASSERT_EQ(content.size(), start);
        content += spearLine + "\r\n" + clubLine + "\r\n" + filler;
        load(content);
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(list.count(), fillers + 3);
        EXPECT_EQ(list.at(fillers), sampleSpear());
        EXPECT_EQ(list.at(fillers + 1).name, "Sample Club");
        EXPECT_EQ(list.at(fillers + 2).name, "Filler");
    }
}

TEST_F(WeaponFileTest, AByteOrderMarkIsSkippedOnlyAtTheStart) {
    const std::string bom = "\xEF\xBB\xBF";
    load(bom + record("A") + "\r\n" + bom + record("B") + "\r\n");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"A", bom + "B"}));

    // A name that begins with one keeps it through a save, first or not.
    const Weapon a = list.at(1);
    // Both weapons are copied out, since reload() refills the list they came from.
    const Weapon b = list.at(0);
    save({&a, &b});
    reload();
    // The writer puts a blank before such a name. Without it the reader would take the mark at the
    // start of the file as the file's own and drop it.
    EXPECT_EQ(names(), (std::vector<std::string>{" " + bom + "B", "A"}));

    load(bom);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_TRUE(messages.empty());
    // The mark has to go before the line is examined, or the slashes would not be at its start and
    // the comment would be a bad record.
    load(bom + "// only a comment\r\n" + record("C"));
    EXPECT_EQ(names(), (std::vector<std::string>{"C"}));
}

TEST_F(WeaponFileTest, AHasteBeyondTheRangeReadsAsZeroAndTheLargestIsSavedAsItReads) {
    std::string line = clubLine;
    // Delay and haste are replaced together, because "|0|" alone would match other fields too.
    line.replace(line.find("|30|0|"), 6, "|30|1e999|");
    load(line + "\r\n");
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.at(0).haste, 0.0);
    Weapon w = list.at(0);
    save({&w});
    const std::string first = readBytes(path);
    // The refused haste is saved as a plain 0, which makes the line equal to the untouched club
    // line.
    EXPECT_EQ(first, clubLine + "\r\n");

    // The largest haste a double holds is written so that it reads back.
    line.replace(line.find("|30|1e999|"), 10, "|30|1.7976931348623157e308|");
    load(line + "\r\n");
    ASSERT_EQ(list.count(), 1u);
    w = list.at(0);
    save({&w});
    const std::string second = readBytes(path);
    EXPECT_NE(second.find("|30|1.79769e+308|"), std::string::npos) << second;
    reload();
    ASSERT_EQ(list.count(), 1u);
    w = list.at(0);
    save({&w});
    // The digits lost in the first save are gone from the value read back, so the second save has
    // nothing left to round.
    EXPECT_EQ(readBytes(path), second);
}

// Six digits are kept, so a third is saved as 33.3333 and would not come back exactly. The round
// trip therefore uses 0.125, whose percentage fits.
TEST_F(WeaponFileTest, HasteIsWrittenInPercentAndReadBackAsAFraction) {
    Weapon w = sampleClub();
    w.haste = 0.125;
    EXPECT_NE(weaponRecordLine(w).find("|30|12.5|"), std::string::npos);
    w.haste = 1.0 / 3.0;
    EXPECT_NE(weaponRecordLine(w).find("|30|33.3333|"), std::string::npos);
    w.haste = 0.125;
    save({&w});
    reload();
    ASSERT_EQ(list.count(), 1u);
    EXPECT_DOUBLE_EQ(list.at(0).haste, 0.125);
}

// The first trip changes the weapon by filling in the label; from then on it must stay equal.
TEST_F(WeaponFileTest, AnEmptyProcNameComesBackAsNoEffect) {
    const Weapon club = sampleClub();
    save({&club});
    reload();
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.at(0).procName, noEffectLabel);
    const Weapon again = list.at(0);
    save({&again});
    reload();
    EXPECT_EQ(list.at(0), again);
}

// Both Maces are kept, as names need not be unique. Comments are not stored in the list, so a save
// loses them for good.
TEST_F(WeaponFileTest, SavingWritesTheGivenOrderAndDropsComments) {
    load("// header\r\n" + record("Mace") + "\r\n// between\r\n" + record("Axe") + "\r\n" +
         record("Mace") + "\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"Mace", "Axe", "Mace"}));
    std::vector<const Weapon*> sorted;
    for (std::size_t i = 0; i < list.count(); ++i) {
        sorted.push_back(&list.at(i));
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Weapon* a, const Weapon* b) { return a->name < b->name; });
    save(sorted);
    EXPECT_EQ(readBytes(path),
              record("Axe") + "\r\n" + record("Mace") + "\r\n" + record("Mace") + "\r\n");
}

TEST_F(WeaponFileTest, ALongNoteSurvivesASaveAndALoad) {
    Weapon w = sampleSpear();
    w.notes = std::string(1000, 'n');
    w.name = std::string(64, 'N');
    save({&w});
    reload();
    ASSERT_EQ(list.count(), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(list.at(0), w);
}

// Each breaking character becomes one blank, so CR and LF give two and the length stays the same.
// A name starting with slashes gets a blank in front, or its line would be skipped as a comment on
// the next load.
TEST_F(WeaponFileTest, TextsThatWouldBreakTheLineAreWrittenWithBlanks) {
    Weapon w = sampleSpear();
    w.name = "Bar|Sword";
    w.procName = "Line\r\nBreak";
    w.notes = "a|b\nc";
    Weapon comment = sampleClub();
    comment.name = "//Slashed";
    save({&w, &comment});
    reload();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(0).name, "Bar Sword");
    EXPECT_EQ(list.at(0).procName, "Line  Break");
    EXPECT_EQ(list.at(0).notes, "a b c");
    EXPECT_EQ(list.at(0).damage, 30);
    EXPECT_EQ(list.at(1).name, " //Slashed");
}

// HandToHand and the unknown value 42 have no code in the file, so they come back as NoType. The
// type is lost, but the record and its other fields are kept.
TEST_F(WeaponFileTest, TypesWithoutACodeStillGiveFortyFields) {
    std::vector<Weapon> weapons(3, sampleClub());
    weapons[0].type = WeaponType::NoType;
    weapons[1].type = WeaponType::HandToHand;
    weapons[2].type = static_cast<WeaponType>(42);
    // Written as it is, this hand would add a fortieth bar and make the record bad.
    weapons[2].hand = '|';
    std::vector<const Weapon*> pointers;
    // The loop variable must be a reference: its address is kept for the save below, and a copy
    // would be gone by then.
    for (const Weapon& w : weapons) {
        const std::string line = weaponRecordLine(w);
        EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 39);
        pointers.push_back(&w);
    }
    save(pointers);
    reload();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(list.count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.at(i).type, WeaponType::NoType);
        EXPECT_EQ(list.at(i).damage, 8);
    }
}

TEST_F(WeaponFileTest, ANulHandIsSavedAsEitherHandSoASecondSaveWritesTheSame) {
    std::string line = clubLine;
    // The length 3 is given because a string built from the literal alone would end at the NUL.
    // The nine N fields in the search text make sure the hand field is the one found.
    line.replace(line.find("|N|N|N|N|N|N|N|N|N|"), 3, std::string("|\0|", 3));
    load(line + "\r\n");
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.at(0).hand, '\0');
    Weapon w = list.at(0);
    save({&w});
    EXPECT_EQ(readBytes(path), clubLine + "\r\n");
}

TEST_F(WeaponFileTest, JunkNeverStopsTheReader) {
    // Every byte value but the line feed, NUL and CR included, on one line.
    std::string junk = "x";
    // 37 is odd, so i * 37 runs through all 256 byte values in every 256 steps. In 4000 steps a
    // bar comes up 15 or 16 times, far from 39, so the line is certain to be a bad record.
    for (int i = 0; i < 4000; ++i) {
        const char c = static_cast<char>((i * 37) % 256);
        junk.push_back(c == '\n' ? 'x' : c);
    }
    load(junk + "\n" + record("After") + "\n");
    EXPECT_EQ(messages.size(), 1u);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.at(0).name, "After");
}

// Needs the shared data file and is skipped without it. The expected count belongs to that file
// and has to follow when records are added or removed there.
TEST_F(WeaponFileTest, EveryRealWeaponLoadsAndSurvivesARoundTrip) {
    const std::string real = test::sharedDataFile("weapon.takp.txt");
    if (real.empty()) {
        GTEST_SKIP() << "the shared weapon data is not beside the project";
    }
    WeaponList original;
    std::vector<std::string> bad;
    readWeaponFile(real, original, [&bad](const std::string& m) { bad.push_back(m); });
    EXPECT_EQ(original.count(), 1467u);
    // The message is built only when the check fails, so front() is not called on an empty vector.
    EXPECT_TRUE(bad.empty()) << bad.front();

    std::vector<const Weapon*> pointers;
    for (std::size_t i = 0; i < original.count(); ++i) {
        pointers.push_back(&original.at(i));
    }
    // The pointers lead into original, a separate list, because reload() refills the fixture's own
    // and both are needed for the comparison.
    save(pointers);
    reload();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(list.count(), original.count());
    for (std::size_t i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list.at(i), original.at(i)) << original.at(i).name;
    }
    // The writer gives back the file it was given, byte for byte.
    EXPECT_EQ(readBytes(path), readBytes(real));
}

} // namespace
} // namespace hiltmark
