// The combat log splitter on any log: it never fails on what the log holds,
// every hit it counts is in the statistics, and a read buffer of the least
// size gives the very files a large one does.
#include "fuzz_support.h"

#include "tools/log_split.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

// Splits the log into the folder with one buffer size (or in chunks on
// several threads), every Go until the end, and gives back the files left and
// their content.
std::map<std::string, std::string> split(const std::string& log, const fs::path& folder,
                                         std::size_t bufferSize, unsigned threads = 1,
                                         std::size_t chunkSize = 0) {
    using namespace hiltmark;
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::uint64_t hits = 0;
    {
        LogSplitter::Options options{folder.string(), bufferSize};
        options.threads = threads;
        options.chunkSize = chunkSize;
        LogSplitter splitter(log, options);
        FUZZ_CHECK(splitter.ready());
        for (;;) {
            const SplitReport report = splitter.go("Bob", "fuzz");
            FUZZ_CHECK(report.errors.empty());
            hits += report.hits;
            if (report.stop != SplitStop::EmptyLine) {
                break;
            }
        }
        std::uint64_t tallied = 0;
        for (int skill = 0; skill < splitSkillCount; ++skill) {
            for (const HitKind kind : {HitKind::Normal, HitKind::Critical}) {
                for (const HitTally& cell : splitter.tallies(skill, kind).cells()) {
                    tallied += cell.count;
                }
            }
        }
        FUZZ_CHECK(tallied == hits);
        FUZZ_CHECK(splitter.position() == splitter.logSize());
        FUZZ_CHECK(splitter.commit().empty());
    }
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>());
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hiltmark;
    static const std::string log = fuzz::scratchPath("log");
    static const fs::path usual = fuzz::scratchPath("log-usual");
    static const fs::path least = fuzz::scratchPath("log-least");
    fuzz::writeFile(log, fuzz::bytes(data, size));
    const auto onePass = split(log, usual, 64 * 1024);
    FUZZ_CHECK(split(log, least, 16) == onePass);
    // In chunks of a few bytes on three threads, every chunk edge falls
    // somewhere in a line.
    FUZZ_CHECK(split(log, least, 16, 3, 1 + size % 61) == onePass);
    return 0;
}
