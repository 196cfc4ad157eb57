// The help as a person meets it: wrapped to the width, in this program's
// words, every verb's as the program's.
#include "cli/help_format.h"
#include "cli_fixture.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <sstream>

namespace hiltmark::test {
namespace {

// Blank lines are kept as empty strings, which listedVerbs needs to see where a section ends. A
// newline at the very end adds no extra line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The verbs the program's help lists, each the first word of a line of its
// "Verbs:" section.
std::vector<std::string> listedVerbs(const std::string& help) {
    std::vector<std::string> verbs;
    bool inVerbs = false;
    for (const std::string& line : linesOf(help)) {
        if (line == "Verbs:") {
            inVerbs = true;
        } else if (line.empty() || line[0] != ' ') {
            // A blank line or one that is not indented closes the section, so indented options in
            // another section are not taken for verbs.
            inVerbs = false;
        } else if (inVerbs && line.size() > 2 && line[2] != ' ') {
            // A verb starts in the third column, so "  rate  Rates" gives "rate". Continuation
            // lines of a description are indented further and are passed over by the check above.
            // With no space after the verb, the count becomes huge and substr stops at the end of
            // the line.
            verbs.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return verbs;
}

// The verbs are read from the program's own help, so a new verb is covered as soon as it is listed
// there.
TEST(HelpTest, EveryHelpFitsEightyColumnsInTheProgramsOwnWords) {
    const CliRun program = runCommandLine({"--help"});
    ASSERT_EQ(program.code, 0);
    EXPECT_NE(program.out.find("Usage: hiltmark-cli [options] VERB"), std::string::npos)
        << program.out;
    const std::vector<std::string> verbs = listedVerbs(program.out);
    // Were the section not recognised, the loop over the verbs would check nothing and pass. The
    // lower bound stops that.
    ASSERT_GE(verbs.size(), 5u) << program.out;

    std::vector<std::pair<std::string, std::string>> helps = {{"the program", program.out}};
    for (const std::string& verb : verbs) {
        const CliRun r = runCommandLine({verb, "--help"});
        EXPECT_EQ(r.code, 0) << verb;
        helps.emplace_back(verb, r.out);
        EXPECT_NE(r.out.find("\nUsage: hiltmark-cli " + verb + " "), std::string::npos) << verb;
        // What the verb takes after its options is named in capitals, as LOG.
        for (const std::string& line : linesOf(r.out)) {
            if (line.starts_with("Usage: ")) {
                // The 9 is the length of "[options]". Should that word be missing, npos plus 9
                // wraps round to 8 and the text starts inside "hiltmark-cli", whose small letters
                // make the check below fail.
                const std::string after = line.substr(line.find("[options]") + 9);
                EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](unsigned char ch) {
                    return std::islower(ch);
                })) << line;
            }
        }
        // The program's footer is for the program's help only.
        EXPECT_EQ(r.out.find("for the options of one verb"), std::string::npos) << verb;
    }
    // What the parser would print of itself.
    const char* internals[] = {
        "ubcommand", "SUBCOMMAND", "Positionals", "Excludes:", "Needs:", "REQUIRED",
        ":INT",      ":TEXT",      " in [",       ":{",        "}=",     "-h,--help"};
    for (const auto& [whose, help] : helps) {
        for (const std::string& line : linesOf(help)) {
            // Counts bytes, which equal columns as long as the help is ASCII.
            EXPECT_LE(line.size(), 80u) << whose << ": " << line;
        }
        // The first entry lacks its initial letter so that it matches the word with a capital or a
        // small one.
        for (const char* internal : internals) {
            EXPECT_EQ(help.find(internal), std::string::npos) << whose << ": " << internal;
        }
    }
}

TEST(HelpTest, RequiredAndExclusiveOptionsAreSaidInWords) {
    const CliRun split = runCommandLine({"split", "--help"});
    EXPECT_NE(split.out.find("Usage: hiltmark-cli split [options] LOG"), std::string::npos)
        << split.out;
    // The two spaces and the trailing space pin LOG as an entry in the list of arguments, not a
    // mention in some sentence.
    EXPECT_NE(split.out.find("\nArguments:\n  LOG "), std::string::npos) << split.out;
    const CliRun rate = runCommandLine({"rate", "--help"});
    EXPECT_NE(rate.out.find("Not with --explain"), std::string::npos) << rate.out;
    EXPECT_NE(rate.out.find("  --level N "), std::string::npos) << rate.out;
}

TEST(HelpTest, TheSplitHelpLinesAsTheyRead) {
    // At 80 columns: the short form of --help, "Required" on the log and on
    // --name, each description in the column after the longest label, and
    // lines that use the width.
    const ScopedColumns columns("80");
    const std::vector<std::string> lines = linesOf(runCommandLine({"split", "--help"}).out);
    for (const char* expected :
         {"  LOG                    The combat log. Required",
          "  -h, --help             Print this help message and exit",
          "  --name NAME            The character's name exactly as the log writes it,",
          "                         letter case included; it tells the character's critical",
          "                         hits. Required"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    EXPECT_EQ(runCommandLine({"split", "-h"}).code, 0);
}

TEST(HelpTest, TheFightOptionsSayTheirDefaults) {
    // Wrapped to the width, a description is one text again once its lines
    // are joined.
    auto joined = [](const std::string& help) {
        std::string text;
        for (const std::string& line : linesOf(help)) {
            // Dropping the indentation and joining with one space finds a phrase wherever it was
            // wrapped: "of one fight" above "    (default 10)" reads "of one fight (default 10)".
            // A line of spaces alone adds just the joining space.
            const std::size_t start = line.find_first_not_of(' ');
            text += (start == std::string::npos ? "" : line.substr(start)) + " ";
        }
        return text;
    };
    for (const char* verb : {"split", "compare"}) {
        EXPECT_NE(joined(runCommandLine({verb, "--help"}).out).find("of one fight (default 10)"),
                  std::string::npos)
            << verb;
    }
    EXPECT_NE(joined(runCommandLine({"compare", "--help"}).out)
                  .find("at least this many seconds (default 30)"),
              std::string::npos);
}

// Builds a small app of its own, so the layout is tested apart from the program's real options.
TEST(HelpTest, NarrowWidthsWrapAndPutDescriptionsUnderTheirOptions) {
    CLI::App app("A program that does one thing in a good many words, to wrap.", "prog");
    std::string value;
    app.add_option("--a-rather-long-option-name", value, "What it does, in a few words")
        ->type_name("VALUE");
    bool flag = false;
    app.add_flag("--short", flag, "Short");
    for (const std::size_t width : {80u, 60u, 40u}) {
        // Calls the formatter directly with a chosen width, so the terminal the tests run in has
        // no say.
        const std::string help = cli::HelpFormatter(width).make_help(&app, "prog", {});
        for (const std::string& line : linesOf(help)) {
            EXPECT_LE(line.size(), width) << width << ": " << line;
        }
        // Every description starts in the same column, beside its option or,
        // when narrow, under it.
        const std::vector<std::string> lines = linesOf(help);
        // Gives the offset in the first line that holds the text, or npos when no line does. The
        // search heeds case, so "Short" finds the description and not the option --short.
        auto columnOf = [&lines](const std::string& text) {
            for (const std::string& line : lines) {
                if (const std::size_t at = line.find(text); at != std::string::npos) {
                    return at;
                }
            }
            return std::string::npos;
        };
        // Needed before the comparison below: two texts that are both missing would give npos
        // twice and count as the same column.
        EXPECT_NE(columnOf("What it does"), std::string::npos) << help;
        EXPECT_EQ(columnOf("What it does"), columnOf("Short")) << help;
    }
    // At width 9, "one two" takes 7 and "three" no longer fits, so it moves to a line indented by
    // 2. The newline in the text is kept as a break, and the next line is indented too. The last
    // word has 21 letters and fits nowhere, so it gets a line of its own and is not cut.
    EXPECT_EQ(cli::wrapText("one two three\nfour averyveryverylongword", 9, 2),
              "one two\n  three\n  four\n  averyveryverylongword");
}

#ifndef _WIN32
// The width depends on where standard output goes, so in a terminal the test is skipped and under
// a pipe or a file it must give 80.
TEST(HelpTest, OutputToNoTerminalIsEightyColumnsWide) {
    if (isatty(STDOUT_FILENO) != 0) {
        GTEST_SKIP() << "standard output is a terminal";
    }
    EXPECT_EQ(cli::outputColumns(), 80u);
}
#endif

} // namespace
} // namespace hiltmark::test
