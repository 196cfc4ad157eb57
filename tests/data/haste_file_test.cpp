/*
 * Checks how haste items are read from and written to a text file of lines of the form
 * name|percent|QZQ|notes. Tests either put raw bytes at the fixture's path and load them, or save
 * items there and compare the bytes or the items loaded back. The same file is read in two forms:
 * items hold haste as a fraction, while entries hold tenths of a percent as an int and start with
 * a "-- None --" row.
 */
#include "data/haste_file.h"
#include "data/names.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hiltmark {
namespace {

using test::readBytes;
using test::writeBytes;

class HasteFileTest : public ::testing::Test {
protected:
    // An assertion that fails in here ends this helper but not the calling test, which goes on to
    // its own checks.
    void save(const std::vector<HasteItem>& items) {
        // The pointers refer to elements of the caller's list, so they hold for the length of the
        // save call.
        std::vector<const HasteItem*> pointers;
        for (const HasteItem& item : items) {
            pointers.push_back(&item);
        }
        ASSERT_TRUE(saveHasteItems(path, pointers));
    }

    test::TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::string path = dir.file(hasteFileName());
};

TEST_F(HasteFileTest, EntriesStartWithNoneAndCountTenthsOfAPercent) {
    // Digits past the tenth are cut off towards zero, not rounded: 12.55 gives 125 and -2.59 gives
    // -25.
    writeBytes(path, "Cloak of Speed|12.5|QZQ|back\r\nBelt|30|QZQ|\r\nRing|12.55|QZQ|\r\n"
                     "Sash|-2.59|QZQ|\r\n");
    const std::vector<HasteEntry> expected = {
        {"-- None --", 0}, {"Cloak of Speed", 125}, {"Belt", 300}, {"Ring", 125}, {"Sash", -25}};
    EXPECT_EQ(loadHasteEntries(path), expected);

    const std::vector<HasteItem> items = loadHasteItems(path);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, "Cloak of Speed");
    EXPECT_DOUBLE_EQ(items[0].haste, 0.125);
    EXPECT_EQ(items[0].notes, "back");
    EXPECT_EQ(items[1].notes, "");
}

// No file gives no "-- None --" row either, unlike a file that is there but yields no items.
TEST_F(HasteFileTest, AMissingFileGivesNoEntriesAtAll) {
    EXPECT_TRUE(loadHasteEntries(path).empty());
    EXPECT_TRUE(loadHasteItems(path).empty());
}

TEST_F(HasteFileTest, CommentsAreSkippedAndAnEmptyLineEndsReading) {
    // B is a comment and is passed over, while the empty line ends reading, so D is not loaded.
    writeBytes(path, "A|10|QZQ|\n//B|20|QZQ|\nC|30|QZQ|\n\nD|40|QZQ|\n");
    const std::vector<HasteEntry> expected = {{"-- None --", 0}, {"A", 100}, {"C", 300}};
    EXPECT_EQ(loadHasteEntries(path), expected);
    EXPECT_EQ(loadHasteItems(path).size(), 2u);

    writeBytes(path, "\r\nA|10|QZQ|\r\n");
    EXPECT_EQ(loadHasteEntries(path), (std::vector<HasteEntry>{{"-- None --", 0}}));
    EXPECT_TRUE(loadHasteItems(path).empty());
}

struct SplitCase {
    const char* line;
    HasteItem item;
};

TEST_F(HasteFileTest, RunsOfSeparatorsCountAsOne) {
    // Empty fields vanish before the fields are counted, so the second line splits into Name, 25,
    // QZQ and notes. A fifth field is dropped, a percentage that is no number reads as 0, and a
    // line of separators alone still makes an item with an empty name.
    const SplitCase cases[] = {
        {"Name|25", {"Name", 0.25, ""}},
        {"||Name|||25||QZQ|||notes", {"Name", 0.25, "notes"}},
        {"Name|25|QZQ|first|second", {"Name", 0.25, "first"}},
        {"Name only", {"Name only", 0.0, ""}},
        {"Name|fast|QZQ|n", {"Name", 0.0, "n"}},
        {"|||", {"", 0.0, ""}},
    };
    for (const auto& c : cases) {
        writeBytes(path, std::string(c.line) + "\r\n");
        const std::vector<HasteItem> items = loadHasteItems(path);
        ASSERT_EQ(items.size(), 1u) << c.line;
        EXPECT_EQ(items[0].name, c.item.name) << c.line;
        EXPECT_DOUBLE_EQ(items[0].haste, c.item.haste) << c.line;
        EXPECT_EQ(items[0].notes, c.item.notes) << c.line;
    }
    writeBytes(path, "Name only\r\n");
    EXPECT_EQ(loadHasteEntries(path),
              (std::vector<HasteEntry>{{"-- None --", 0}, {"Name only", 0}}));
}

TEST_F(HasteFileTest, HugeAndOddPercentagesGiveDefinedValues) {
    writeBytes(path, "Huge|1e300|QZQ|\nLow|-1e300|QZQ|\nInf|1e999|QZQ|\nNan|nan|QZQ|\n");
    const std::vector<HasteEntry> entries = loadHasteEntries(path);
    ASSERT_EQ(entries.size(), 5u);
    // A finite percentage too large for an int is held at the int's limits, whereas one that
    // overflows a double, or is not a number, becomes 0.
    EXPECT_EQ(entries[1].value, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    EXPECT_EQ(entries[2].value, -2147483647 - 1);
    EXPECT_EQ(entries[3].value, 0); // beyond a double's range
    EXPECT_EQ(entries[4].value, 0);
}

TEST_F(HasteFileTest, AByteOrderMarkIsSkippedAndPercentagesBeyondTheRangeReadAsZero) {
    // The literal is split because a hex escape takes all the hex digits that follow, and the C of
    // Cloak is one.
    writeBytes(path, "\xEF\xBB\xBF"
                     "Cloak|1e999|QZQ|\r\nBelt|-1e999|QZQ|\r\n");
    const std::vector<HasteEntry> entries = loadHasteEntries(path);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1], (HasteEntry{"Cloak", 0}));
    EXPECT_EQ(entries[2], (HasteEntry{"Belt", 0}));

    // Saving drops the mark and writes the zeros out; a second round must then leave the bytes
    // unchanged.
    save(loadHasteItems(path));
    const std::string first = readBytes(path);
    EXPECT_EQ(first, "Cloak|0|QZQ|\r\nBelt|0|QZQ|\r\n");
    save(loadHasteItems(path));
    EXPECT_EQ(readBytes(path), first);
    EXPECT_EQ(loadHasteEntries(path), entries);
}

TEST_F(HasteFileTest, SaveWritesNamePercentQzqAndNotes) {
    // The percentage is written with up to six significant digits, so a third becomes 33.3333 and
    // would not read back exactly.
    save({{"Belt", 0.3, "waist"}, {"Third", 1.0 / 3.0, ""}, {"Slow", 0.0, "x"}});
    EXPECT_EQ(readBytes(path), "Belt|30|QZQ|waist\r\nThird|33.3333|QZQ|\r\nSlow|0|QZQ|x\r\n");

    save({});
    EXPECT_EQ(readBytes(path), "");
}

TEST_F(HasteFileTest, SavedItemsReadBackInTheirOrder) {
    const std::vector<HasteItem> items = {
        {"Cloak of Flames", 0.36, "back"}, {"Belt", 0.125, ""}, {"A", 0.21, "n"}};
    save(items);
    const std::vector<HasteItem> loaded = loadHasteItems(path);
    ASSERT_EQ(loaded.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(loaded[i].name, items[i].name);
        EXPECT_DOUBLE_EQ(loaded[i].haste, items[i].haste);
        EXPECT_EQ(loaded[i].notes, items[i].notes);
    }
}

TEST_F(HasteFileTest, TextsThatWouldBreakTheLineAreWrittenWithBlanks) {
    // Each separator, carriage return and line feed becomes one blank, hence two blanks before
    // "three". An empty name is saved as a blank, since "|10|QZQ|nameless" would read back with 10
    // as the name. A leading blank keeps "//Cloak" from being taken for a comment.
    save({{"Bar|Belt", 0.2, "one|two\r\nthree"}, {"", 0.1, "nameless"}, {"//Cloak", 0.3, ""}});
    const std::vector<HasteItem> loaded = loadHasteItems(path);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].name, "Bar Belt");
    EXPECT_DOUBLE_EQ(loaded[0].haste, 0.2);
    EXPECT_EQ(loaded[0].notes, "one two  three");
    EXPECT_EQ(loaded[1].name, " ");
    EXPECT_DOUBLE_EQ(loaded[1].haste, 0.1);
    EXPECT_EQ(loaded[1].notes, "nameless");
    EXPECT_EQ(loaded[2].name, " //Cloak");
}

TEST_F(HasteFileTest, ALongNoteIsReadWhole) {
    const std::string notes(1500, 'n');
    save({{"Cloak", 0.2, notes}, {"Belt", 0.1, ""}});
    const std::vector<HasteItem> loaded = loadHasteItems(path);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].notes, notes);
    // Had the long line been read in pieces, its remainder would turn up here instead of Belt.
    EXPECT_EQ(loaded[1].name, "Belt");
}

TEST_F(HasteFileTest, TheRealHasteItemsLoadAndSurviveARoundTrip) {
    const std::string real = test::sharedDataFile("haste.takp.txt");
    if (real.empty()) {
        GTEST_SKIP() << "the shared haste data is not beside the project";
    }
    const std::vector<HasteItem> items = loadHasteItems(real);
    ASSERT_EQ(items.size(), 52u);
    const std::vector<HasteEntry> entries = loadHasteEntries(real);
    ASSERT_EQ(entries.size(), 53u);
    // Shows that the value check inside the loop really ran.
    bool foundCloak = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Entries are one place behind the items because of the leading "-- None --" row.
        EXPECT_EQ(entries[i + 1].text, items[i].name);
        if (items[i].name == "Cloak of Flames") {
            foundCloak = true;
            EXPECT_EQ(entries[i + 1].value, 360);
        }
    }
    EXPECT_TRUE(foundCloak);

    save(items);
    EXPECT_EQ(loadHasteItems(path), items);
}

} // namespace
} // namespace hiltmark
