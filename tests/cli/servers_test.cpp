// --server: a server's files as they come with the program, the data folder
// left alone; servers: the list of them.

#include "cli_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace hiltmark::test {
namespace {

// Points the program at the project's own starter files for one test.
class BundledFiles {
public:
    // The temporary string lives until the end of the full expression, so the pointer from c_str()
    // stays valid for the whole of set().
    BundledFiles() { set((std::string(HILTMARK_SOURCE_DIR) + "/resources/starter").c_str()); }
    // The variable is removed, not put back: a value it had before the test is gone afterwards.
    ~BundledFiles() { set(nullptr); }
    // A copy's destructor would clear the variable while the first object still relies on it.
    BundledFiles(const BundledFiles&) = delete;
    BundledFiles& operator=(const BundledFiles&) = delete;

    static void set(const char* value) {
#if defined(_WIN32)
        // On Windows, setting a variable to an empty value removes it, so null has the same effect
        // here as unsetenv below.
        _putenv_s("HILTMARK_STARTER_DIR", value != nullptr ? value : "");
#else
        if (value != nullptr) {
            setenv("HILTMARK_STARTER_DIR", value, 1);
        } else {
            unsetenv("HILTMARK_STARTER_DIR");
        }
#endif
    }
};

// Every file of the folder and its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    // A directory_iterator gives its entries in no fixed order; the map sorts them by name, so two
    // snapshots can be compared with ==.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readBytes(entry.path().string());
    }
    return files;
}

class ServerOption : public CliTest {
protected:
    BundledFiles bundled;
};

// Ghoulbane is NO DROP on TAKP, not on Project Quarm; the data folder's own
// weapon file does not hold it at all.
TEST_F(ServerOption, RatesFromTheServersFilesAndLeavesTheDataFolderAsItWas) {
    // Taken before the first run and compared after the last, so a file added, removed or changed
    // by one of the three commands shows up.
    const std::map<std::string, std::string> before = snapshot(dir.path());
    const std::filesystem::path previous = std::filesystem::current_path();
    // The runs get no data option and start inside the data folder, so a file written to the
    // working directory would also land in the snapshot.
    std::filesystem::current_path(dir.path());
    const Run takp = run({"find", "--server", "takp", "--primary-at-least", "0", "--class",
                          "Paladin", "--eliminate-no-drop"},
                         false);
    // Apart from the server the arguments equal those of the run above, so the server's files
    // alone decide whether Ghoulbane is listed. The capitals check that the name is matched
    // without regard to case.
    const Run quarm = run({"find", "--server", "QUARM", "--primary-at-least", "0", "--class",
                           "Paladin", "--eliminate-no-drop"},
                          false);
    const Run rate = run({"rate", "--server", "quarm", "--class", "Paladin", "--primary",
                          "Ghoulbane", "--haste", "Cloak of Flames"},
                         false);
    // Restored before the first ASSERT, because a failed ASSERT returns at once and would leave
    // later tests in this folder.
    std::filesystem::current_path(previous);

    ASSERT_EQ(takp.code, 0) << takp.err;
    ASSERT_EQ(quarm.code, 0) << quarm.err;
    EXPECT_EQ(takp.out.find("Ghoulbane"), std::string::npos);
    EXPECT_NE(quarm.out.find("Ghoulbane"), std::string::npos);
    ASSERT_EQ(rate.code, 0) << rate.err;
    EXPECT_EQ(fieldOf(rate.out, "Name:"), "Ghoulbane") << rate.out;
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(ServerOption, AnUnknownServerOrAnotherDataOptionBesideItIsRefused) {
    const Run unknown = run({"rate", "--server", "elsewhere"}, false);
    EXPECT_EQ(unknown.code, cli::exitUsage);
    EXPECT_NE(unknown.err.find("the servers are takp, quarm"), std::string::npos) << unknown.err;
    EXPECT_EQ(run({"rate", "--server", "takp"}).code, cli::exitUsage); // with --data-dir
    EXPECT_EQ(run({"rate", "--server", "takp", "--haste-file", "h.txt"}, false).code,
              cli::exitUsage);
    // An import writes, and the bundled files are never written.
    EXPECT_EQ(run({"import", "--server", "takp", "a.tsv", "b.tsv"}, false).code, cli::exitUsage);
}

TEST_F(ServerOption, ServersListsEachWithItsCountsAndTablesDate) {
    const Run listed = run({"servers"}, false);
    ASSERT_EQ(listed.code, 0) << listed.err;
    // The whole output is compared, tabs included, so a change to the number of items in the
    // starter files must be followed here.
    EXPECT_EQ(listed.out,
              "takp\tThe Al'Kabor Project (TAKP)\t1467 weapons\t52 haste items\ttables of July "
              "2023\n"
              "quarm\tProject Quarm\t1472 weapons\t55 haste items\ttables of January 2024\n");
    const Run json = run({"servers", "--json"}, false);
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_NE(json.out.find("\"name\": \"quarm\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"tables\": \"2024-01\""), std::string::npos) << json.out;
}

// Built on CliTest, not ServerOption, so no BundledFiles object has set the variable; the test
// sets it and clears it by hand.
TEST_F(CliTest, WithoutTheBundledFilesServerSaysWhereItLooked) {
    BundledFiles::set((dir.path() / "none").string().c_str());
    const Run r = run({"rate", "--server", "takp"}, false);
    BundledFiles::set(nullptr);
    EXPECT_EQ(r.code, cli::exitFileFailure);
    EXPECT_NE(r.err.find("none"), std::string::npos) << r.err;
}

} // namespace
} // namespace hiltmark::test
