// Importing the real server export (12,364 items, 1,716 spells, 6 MB): the
// whole import against a baseline that only splits the same two files into
// lines, with the peak memory of the process reported beside the times.

#include "data/line_reader.h"
#include "import/server_tables.h"

#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using hiltmark::bench::peakMemoryMb;

// Two benchmarks go over one pair of export files, one reading lines and the other running the
// import. Each asks exportPresent first and leaves if either file is missing. Both take their byte
// count from exportBytes, so their throughputs compare directly.
const std::string itemsPath = HILTMARK_SHARED_DATA_DIR "/takp/items.tsv";
const std::string spellsPath = HILTMARK_SHARED_DATA_DIR "/takp/spells_new.tsv";

// SkipWithError only marks the run, so a caller must return at once on false.
bool exportPresent(benchmark::State& state) {
    if (std::filesystem::exists(itemsPath) && std::filesystem::exists(spellsPath)) {
        return true;
    }
    state.SkipWithError("the shared server export is not beside the project");
    return false;
}

// file_size throws for a missing file, so call this only after exportPresent has returned true.
double exportBytes() {
    return static_cast<double>(std::filesystem::file_size(itemsPath) +
                               std::filesystem::file_size(spellsPath));
}

void BM_SplitLinesOnly(benchmark::State& state) {
    if (!exportPresent(state)) {
        return;
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the counter shows one pass over both files, not a sum over
        // the iterations.
        lines = 0;
        for (const std::string* path : {&itemsPath, &spellsPath}) {
            hiltmark::InputFile input(*path);
            hiltmark::LineReader reader(input.get());
            std::string line;
            while (reader.next(line)) {
                ++lines;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * exportBytes()));
}
BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMillisecond);

void BM_ImportServerTables(benchmark::State& state) {
    if (!exportPresent(state)) {
        return;
    }
    // A process peak does not fall again, so memory used by earlier benchmarks is already in it;
    // this reading shows how much was there before.
    const double before = peakMemoryMb();
    hiltmark::ServerImport imported;
    for (auto _ : state) {
        imported = hiltmark::importServerTables(itemsPath, spellsPath);
        benchmark::DoNotOptimize(imported.weapons.data());
    }
    // Only the last import is checked, and a failed one returns before any counter or throughput
    // is set.
    if (!imported.ok) {
        state.SkipWithError(imported.error.c_str());
        return;
    }
    state.counters["weapons"] = static_cast<double>(imported.weapons.size());
    state.counters["haste_items"] = static_cast<double>(imported.hasteItems.size());
    state.counters["reports"] = static_cast<double>(imported.reports.size());
    state.counters["peak_rss_MB"] = peakMemoryMb();
    state.counters["peak_rss_MB_before"] = before;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * exportBytes()));
}
BENCHMARK(BM_ImportServerTables)->Unit(benchmark::kMillisecond);

} // namespace
