// The page's heaviest calls as the command line runs them in the program,
// over the first server's starter files: a rating of both hands with the terms and next
// points (rate --json) and the both-hands search (find --both-hands-at-least
// --json). web/test/bench.mjs times the same calls in the page, which runs
// them in its module on one thread.

#include "cli/cli.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> character = {"--data-dir", HILTMARK_STARTER_SERVER_DIR,
                                            "--class",    "Warrior",
                                            "--level",    "50",
                                            "--str",      "110",
                                            "--haste",    "none"};

void runCall(benchmark::State& state, std::vector<std::string> arguments) {
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (hiltmark::cli::runCli(arguments, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        benchmark::DoNotOptimize(out.str().size());
    }
}

void BM_RateBothHands(benchmark::State& state) {
    std::vector<std::string> arguments = {"rate", "--json"};
    arguments.insert(arguments.end(), character.begin(), character.end());
    arguments.insert(arguments.end(),
                     {"--primary", "Fine Steel Long Sword", "--off", "Fine Steel Short Sword"});
    runCall(state, arguments);
}
BENCHMARK(BM_RateBothHands)->Unit(benchmark::kMillisecond);

void BM_FindBothHands(benchmark::State& state) {
    std::vector<std::string> arguments = {"find", "--json"};
    arguments.insert(arguments.end(), character.begin(), character.end());
    arguments.insert(arguments.end(), {"--both-hands-at-least", "500"});
    runCall(state, arguments);
}
BENCHMARK(BM_FindBothHands)->Unit(benchmark::kMillisecond);

} // namespace
