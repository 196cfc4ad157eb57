/*
 * Checks how tab-separated table text is split into rows and fields, from memory and from a file
 * read in blocks. Most tests build a small text, run it through a reader and compare rows, line
 * numbers and counts. The shared helpers copy each row into owned strings with nulls marked and
 * escapes resolved, so results outlive the reader. Separate tests cover column lookup, whole
 * numbers and the limit on kept fields, where fields are compared in raw form.
 */
#include "import/tsv_reader.h"

#include "data/line_reader.h"
#include "data/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace hiltmark {
namespace {

// The line is the one a row starts on, so an escaped line break or a blank line leaves a gap
// between the numbers of neighbouring rows.
struct ReadRow {
    std::size_t line;
    std::vector<std::string> fields; // escapes resolved

    bool operator==(const ReadRow&) const = default;
};

std::vector<ReadRow> readAll(TsvReader& reader) {
    std::vector<ReadRow> rows;
    TsvRow row;
    while (reader.next(row)) {
        ReadRow read{row.line, {}};
        for (std::string_view field : row.fields) {
            // The null check needs the raw field, because \N is itself written with a backslash.
            // The marker keeps a null apart from an empty string in the comparison.
            read.fields.push_back(isNullField(field) ? std::string("<null>")
                                                     : unescapeField(field));
        }
        rows.push_back(std::move(read));
    }
    return rows;
}

// CR LF and LF, a blank line, escapes of every kind, a backslash before a
// real tab and before a real line break (as a table dump writes them), both
// forms of NULL, and a last line without a line break.
const std::string table = "id\tName\r\n"
                          "1\ta\\tb\\nc\\\\d\\0e\\Z\r\n"
                          "\r\n"
                          "2\tsplit\\\tfield\n"
                          "3\ttwo\\\nlines\n"
                          "NULL\t\\N\n"
                          "4\tends with \\r\\\r\n"
                          "5\tlast";

const std::vector<ReadRow> expectedRows = {
    {1, {"id", "Name"}},        {2, {"1", std::string("a\tb\nc\\d\0e\x1a", 10)}},
    {4, {"2", "split\tfield"}}, {5, {"3", "two\nlines"}},
    {7, {"<null>", "<null>"}},  {8, {"4", "ends with \r\r"}},
    {9, {"5", "last"}},
};

TEST(TsvReader, ReadsRowsFieldsEscapesAndLineNumbersFromTextAndFromAFile) {
    TsvReader fromText(table);
    EXPECT_EQ(readAll(fromText), expectedRows);
    EXPECT_EQ(fromText.bytesRead(), table.size());

    test::TempDir dir;
    test::writeBytes(dir.file("table.tsv"), table);
    InputFile file(dir.file("table.tsv"));
    TsvReader fromFile(file.get());
    EXPECT_EQ(readAll(fromFile), expectedRows);
    EXPECT_FALSE(fromFile.failed());
}

// The rows of the text written to a file and read from there in blocks.
std::vector<ReadRow> readThroughAFile(const std::string& text) {
    test::TempDir dir;
    test::writeBytes(dir.file("table.tsv"), text);
    InputFile file(dir.file("table.tsv"));
    TsvReader reader(file.get());
    std::vector<ReadRow> rows = readAll(reader);
    EXPECT_EQ(reader.bytesRead(), text.size());
    return rows;
}

TEST(TsvReader, ARowLongerThanTheReadingBlockArrivesWhole) {
    // At 700 KiB the field spans more than two blocks of 256 KiB, so the row has to be put
    // together from several reads.
    const std::string longText(700 * 1024, 'x');
    // The field ends in two backslashes, an escaped backslash, so the line break after them still
    // ends the row.
    std::string text = "a\tb\n1\t" + longText + "\\\\\n2\tshort\n";
    const std::vector<ReadRow> rows = readThroughAFile(text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].fields[1], longText + "\\");
    EXPECT_EQ(rows[2], (ReadRow{3, {"2", "short"}}));
}

TEST(TsvReader, AnEscapeThatEndsAReadBlockEscapesTheFirstByteOfTheNext) {
    // The reader takes 256 KiB at a time; the backslash is the last byte of
    // the first block.
    constexpr std::size_t block = 256 * 1024;
    const std::string header = "a\tb\n";
    for (const auto& [escaped, meaning, lines] :
         {std::tuple{'\n', '\n', 1u}, std::tuple{'\t', '\t', 0u}, std::tuple{'t', '\t', 0u}}) {
        SCOPED_TRACE(static_cast<int>(escaped));
        // The header takes 4 bytes and "1" with its tab 2 more, so 262137 filler bytes put the
        // backslash at index 262143, the last of the block.
        const std::string filler(block - 1 - header.size() - 2, 'x');
        const std::string text =
            header + "1\t" + filler + "\\" + std::string(1, escaped) + "more\n2\tz\n";
        ASSERT_EQ(text[block - 1], '\\');
        const std::vector<ReadRow> rows = readThroughAFile(text);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1].fields.size(), 2u);
        EXPECT_EQ(rows[1].fields.back(), filler + std::string(1, meaning) + "more");
        EXPECT_EQ(rows[2], (ReadRow{3 + lines, {"2", "z"}}));
    }
}

TEST(TsvReader, EmptyInputAndAMissingFileGiveNoRows) {
    TsvReader empty(std::string_view{});
    TsvRow row;
    EXPECT_FALSE(empty.next(row));
    // The cast selects the constructor that takes a file; a null handle behaves as input without
    // rows.
    TsvReader none(static_cast<std::FILE*>(nullptr));
    EXPECT_FALSE(none.next(row));
}

TEST(TsvReader, ColumnsAreFoundByNameIgnoringCaseOrderAndAByteOrderMark) {
    TsvReader reader(std::string_view("Damage\tNAME\tid\tdamage\n"));
    TsvRow header;
    ASSERT_TRUE(reader.next(header));
    const TsvColumns columns(header);
    EXPECT_EQ(columns.count(), 4u);
    EXPECT_EQ(columns.find("id"), 2u);
    EXPECT_EQ(columns.find("name"), 1u);
    EXPECT_EQ(columns.find("DAMAGE"), 0u); // the first of two
    EXPECT_EQ(columns.find("delay"), TsvColumns::npos);

    // The three marker bytes would otherwise become part of the first column's name, and "id"
    // would not be found.
    TsvReader marked(std::string_view("\xEF\xBB\xBFid\tname\n"));
    ASSERT_TRUE(marked.next(header));
    EXPECT_EQ(TsvColumns(header).find("id"), 0u);
}

TEST(TsvReader, WholeNumbers) {
    struct Case {
        const char* raw;
        std::optional<long long> value;
    };
    // Both forms of NULL read as 0, while an empty field or lower-case "null" gives no value. The
    // limits of long long are accepted and one step beyond them is refused, not wrapped. The
    // lowest value is written as a subtraction because its positive part does not fit the type.
    const Case cases[] = {
        {"0", 0},
        {"-17", -17},
        {"+5", 5},
        {"NULL", 0},
        {"\\N", 0},
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", -9223372036854775807LL - 1},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"-99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12x", std::nullopt},
        {" 12", std::nullopt},
        {"1.5", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integerField(c.raw), c.value) << c.raw;
    }
}

// Kept fields are the row's first ones whatever the escapes, and the count
// counts every field, kept or not, an empty last one included.
TEST(TsvReader, KeepsTheFirstFieldsAndCountsAll) {
    const struct {
        const char* line;
        std::size_t keep;
        std::vector<std::string> fields;
        std::size_t count;
    } cases[] = {
        {"a\tb\tc\td", 2, {"a", "b"}, 4},
        {"a\tb", 2, {"a", "b"}, 2},
        {"a\tb\t", 2, {"a", "b"}, 3},
        {"a", 3, {"a"}, 1},
        {"a\tb\tc", 0, {}, 3},
        {"a\\\tb\tc\\td\te", 2, {"a\\\tb", "c\\td"}, 3},
        {"x\\ty\tz", 5, {"x\\ty", "z"}, 2},
    };
    for (const auto& c : cases) {
        TsvReader reader{std::string_view(c.line)};
        // The limit is set before the first row is read. With 0 no field is kept, yet "a\tb\tc"
        // still counts 3.
        reader.keepFields(c.keep);
        TsvRow row;
        ASSERT_TRUE(reader.next(row)) << c.line;
        EXPECT_EQ(std::vector<std::string>(row.fields.begin(), row.fields.end()), c.fields)
            << c.line;
        EXPECT_EQ(row.count, c.count) << c.line;
    }
}

} // namespace
} // namespace hiltmark
