// Splitting a combat log of 100 MiB and of 1 GiB, built from the real logs with
// the time stamps advanced and the other players' names varied, on one thread
// and on one per core, against two baselines over the same file in the same
// run: `grep -c "] You "` and `cat FILE > /dev/null`. The summary gives the
// ratios the splitter is judged by: on one thread its throughput as a multiple
// of grep's (at least 1.5), on every core its wall time as a multiple of
// cat's (at most 1.5), and the peak resident size of a process that only
// splits the log (under 100 MiB). The logs are built in a temporary folder
// and removed at the end. Without the real logs beside the project nothing
// runs.

#include "tools/log_split.h"
#include "data/line_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#define HILTMARK_BENCH_CHILD_RSS 1
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::string_view splitName = "Supository";

const char* const logFiles[] = {
    "logs/p99_2022-12-19_velious_sk_fight.txt",
    "logs/p99_2025-01-01_derakor_monk_part1_lines330-1120.txt",
    "logs/p99_2025-01-01_derakor_monk_part2_lines3300-3560.txt",
    "logs/live_2003-05-25_pojustice_rogue_quoted.txt",
};

// Other players of the real logs; each block of the big log gives them other
// names, so the lines do not repeat byte for byte.
const char* const otherPlayers[] = {"Mandair",  "Huntor",  "Einskaldir",  "Snomel", "Krakish",
                                    "Karlflop", "Sinacul", "Healsonskis", "Keynk",  "Thiev",
                                    "Nuitare",  "Dreamss", "Bludd"};

// One line of a real log: the seconds since its log's first stamp (or -1 when
// it has none) and the message cut at the other players' names.
struct TemplateLine {
    long long offset = -1;
    std::vector<std::string> pieces; // text, name, text, name, ... text
    std::vector<int> names;          // the player standing between two pieces
};

struct TemplateLog {
    std::vector<TemplateLine> lines;
    long long span = 0;
};

long long parseStamp(std::string_view line) {
    // "[Mon Dec 19 17:34:52 2022] "
    if (line.size() < 27 || line[0] != '[' || line[25] != ']') {
        return -1;
    }
    std::tm tm{};
    char month[4] = {};
    if (std::sscanf(std::string(line.substr(5, 20)).c_str(), "%3s %d %d:%d:%d %d", month,
                    &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &tm.tm_year) != 6) {
        return -1;
    }
    static const std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    tm.tm_mon = static_cast<int>(months.find(month) / 3);
    tm.tm_year -= 1900;
    return static_cast<long long>(timegm(&tm));
}

std::vector<TemplateLog> loadTemplates() {
    std::vector<TemplateLog> logs;
    for (const char* name : logFiles) {
        const fs::path path = fs::path(HILTMARK_SHARED_DATA_DIR) / name;
        const hiltmark::InputFile in(path.string());
        if (!in) {
            return {};
        }
        hiltmark::LineReader reader(in.get());
        TemplateLog log;
        long long first = -1;
        std::string line;
        while (reader.next(line)) {
            if (line.empty()) {
                continue; // an empty line would end the splitting
            }
            TemplateLine t;
            const long long stamp = parseStamp(line);
            if (stamp >= 0) {
                first = first < 0 ? stamp : first;
                t.offset = stamp - first;
                log.span = std::max(log.span, t.offset);
                line.erase(0, 27);
            }
            std::string rest = line;
            for (;;) {
                std::size_t best = std::string::npos;
                int who = -1;
                for (int p = 0; p < static_cast<int>(std::size(otherPlayers)); ++p) {
                    const std::size_t at = rest.find(otherPlayers[p]);
                    if (at < best) {
                        best = at;
                        who = p;
                    }
                }
                if (who < 0) {
                    break;
                }
                t.pieces.push_back(rest.substr(0, best));
                t.names.push_back(who);
                rest.erase(0, best + std::string_view(otherPlayers[who]).size());
            }
            t.pieces.push_back(rest);
            log.lines.push_back(std::move(t));
        }
        logs.push_back(std::move(log));
    }
    return logs;
}

// Writes blocks of the real logs one after the other, each later in time and
// with other names, until the file reaches the size.
void buildLog(const std::vector<TemplateLog>& logs, const fs::path& path, std::uint64_t size) {
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (out == nullptr) {
        std::perror(path.string().c_str());
        std::exit(1);
    }
    std::string chunk;
    std::uint64_t written = 0;
    long long clock = 1671471292; // Mon Dec 19 17:34:52 2022
    long long formattedAt = -1;
    char stamp[64] = {};
    for (int block = 0; written < size; ++block) {
        const std::string tag = block == 0 ? std::string()
                                           : std::string(1, static_cast<char>('a' + block % 26)) +
                                                 static_cast<char>('a' + block / 26 % 26);
        for (const TemplateLog& log : logs) {
            for (const TemplateLine& line : log.lines) {
                if (line.offset >= 0) {
                    const long long when = clock + line.offset;
                    if (when != formattedAt) {
                        const std::time_t t = static_cast<std::time_t>(when);
                        std::tm tm{};
                        gmtime_r(&t, &tm);
                        std::strftime(stamp, sizeof stamp, "[%a %b %d %H:%M:%S %Y] ", &tm);
                        formattedAt = when;
                    }
                    chunk += stamp;
                }
                for (std::size_t i = 0; i < line.pieces.size(); ++i) {
                    chunk += line.pieces[i];
                    if (i < line.names.size()) {
                        chunk += otherPlayers[line.names[i]];
                        chunk += tag;
                    }
                }
                chunk += '\n';
            }
            clock += log.span + 7;
            if (chunk.size() >= (4u << 20)) {
                std::fwrite(chunk.data(), 1, chunk.size(), out);
                written += chunk.size();
                chunk.clear();
            }
        }
    }
    std::fwrite(chunk.data(), 1, chunk.size(), out);
    std::fclose(out);
}

struct BenchFiles {
    fs::path dir;
    std::map<std::string, fs::path> logs; // by size label
    ~BenchFiles() {
        std::error_code ec;
        if (!dir.empty()) {
            fs::remove_all(dir, ec);
        }
    }
};

BenchFiles& files() {
    static BenchFiles f;
    return f;
}

// The fastest run of the splitter and of each baseline, by size.
struct Fastest {
    double split = 1e300;
    double grep = 1e300;
    double cat = 1e300;
};

// By size and thread count.
std::map<std::pair<std::string, unsigned>, Fastest>& fastestRuns() {
    static std::map<std::pair<std::string, unsigned>, Fastest> runs;
    return runs;
}

std::uint64_t splitOnce(const std::string& log, const std::string& outDir, unsigned threads) {
    hiltmark::LogSplitter::Options options{outDir};
    options.threads = threads;
    hiltmark::LogSplitter splitter(log, options);
    if (!splitter.ready()) {
        std::fprintf(stderr, "%s\n", splitter.error().c_str());
        std::exit(1);
    }
    const hiltmark::SplitReport report = splitter.go(splitName, "benchmark");
    splitter.commit();
    return report.hits;
}

void runCommand(const std::string& command) {
    if (std::system(command.c_str()) == -1) {
        std::perror("system");
    }
}

std::string quoted(const fs::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

double secondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration splits the log and then runs both baselines over it, so the
// three see the same state of the machine; the summary compares the fastest
// run of each.
void registerSize(const std::string& size, int iterations, unsigned threads) {
    benchmark::RegisterBenchmark(
        ("Split/" + size + "/threads:" + std::to_string(threads)).c_str(),
        [size, threads](benchmark::State& state) {
            const fs::path& log = files().logs.at(size);
            const std::string out = (files().dir / "out").string();
            const std::string count = quoted(files().dir / "count");
            Fastest& fastest = fastestRuns()[{size, threads}];
            std::uint64_t hits = 0;
            for (auto _ : state) {
                const double split =
                    secondsOf([&] { hits = splitOnce(log.string(), out, threads); });
                state.SetIterationTime(split);
                state.PauseTiming();
                // Not into /dev/null: seeing that, grep stops at the first match.
                const double grep = secondsOf(
                    [&] { runCommand("grep -c \"] You \" " + quoted(log) + " > " + count); });
                const double cat =
                    secondsOf([&] { runCommand("cat " + quoted(log) + " > /dev/null"); });
                state.ResumeTiming();
                fastest.split = std::min(fastest.split, split);
                fastest.grep = std::min(fastest.grep, grep);
                fastest.cat = std::min(fastest.cat, cat);
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(fs::file_size(log)) *
                                    state.iterations());
            state.counters["hits"] = static_cast<double>(hits);
            state.counters["grep_s"] = fastest.grep;
            state.counters["cat_s"] = fastest.cat;
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
}

// The peak resident size in MiB of a process of this program that only splits
// the log, or -1 where it cannot be had. The child tells its own high-water
// mark: the parent's accounting would count the memory it shared before the
// child began.
double childPeakMib(const char* self, const fs::path& log, unsigned threads) {
#ifdef HILTMARK_BENCH_CHILD_RSS
    const std::string command = quoted(self) + " --split-once " + quoted(log) + " " +
                                quoted(files().dir / "out") + " " + std::to_string(threads);
    std::FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
        return -1;
    }
    double kib = -1;
    if (std::fscanf(child, "%lf", &kib) != 1) {
        kib = -1;
    }
    return pclose(child) == 0 && kib >= 0 ? kib / 1024.0 : -1;
#else
    (void)self;
    (void)log;
    (void)threads;
    return -1;
#endif
}

// This process's peak resident size in KiB, from /proc; -1 elsewhere.
long long ownPeakKib() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %lld kB", &kib) == 1) {
            break;
        }
    }
    std::fclose(status);
    return kib;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--split-once") {
        splitOnce(argv[2], argv[3], static_cast<unsigned>(std::stoul(argv[4])));
        std::printf("%lld\n", ownPeakKib());
        return 0;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::vector<TemplateLog> templates = loadTemplates();
    if (templates.empty()) {
        std::printf("The real logs are not beside the project; nothing to measure.\n");
        return 0;
    }
    BenchFiles& f = files();
    f.dir = fs::temp_directory_path() /
            ("hiltmark-bench-split-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(f.dir / "out");
    struct Size {
        std::string label;
        std::uint64_t bytes;
        int iterations;
    };
    const std::vector<Size> sizes = {{"100MiB", 100u << 20, 15}, {"1GiB", 1u << 30, 6}};
    for (const auto& [label, bytes, iterations] : sizes) {
        const fs::path log = f.dir / ("eqlog-" + label + ".txt");
        buildLog(templates, log, bytes);
        f.logs[label] = log;
        // All three read the file from the page cache.
        runCommand("cat " + quoted(log) + " > /dev/null");
        registerSize(label, iterations, 1);
        registerSize(label, iterations, cores);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSummary (fastest runs; %u cores):\n", cores);
    for (const Size& size : sizes) {
        const auto one = fastestRuns().find({size.label, 1});
        const auto all = fastestRuns().find({size.label, cores});
        if (one == fastestRuns().end() || all == fastestRuns().end()) {
            continue;
        }
        const double mb = static_cast<double>(fs::file_size(f.logs[size.label])) / (1 << 20);
        const Fastest& t1 = one->second;
        const Fastest& tn = all->second;
        std::printf("  %-6s %7.1f MiB\n", size.label.c_str(), mb);
        std::printf("    one thread:  split %5.0f MiB/s, grep -c %5.0f MiB/s: split/grep "
                    "throughput %.2f x (target at least 1.50); peak resident %.1f MiB\n",
                    mb / t1.split, mb / t1.grep, t1.grep / t1.split,
                    childPeakMib(argv[0], f.logs[size.label], 1));
        std::printf("    %2u threads:  split %.3f s, cat %.3f s: split/cat wall time %.2f x "
                    "(target at most 1.50); peak resident %.1f MiB (target under 100)\n",
                    cores, tn.split, tn.cat, tn.split / tn.cat,
                    childPeakMib(argv[0], f.logs[size.label], cores));
    }
    return 0;
}
