#include "tools/work_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace hiltmark {
namespace {

TEST(WorkThreads, EveryItemRunsOnceAndTheFirstFailureComesBack) {
    for (const unsigned threads : {1u, 2u, 7u}) {
        // The counters are atomic because items may run on several threads at once.
        std::vector<std::atomic<int>> runs(1000);
        forEachItem(runs.size(), threads, [&runs](std::size_t item) { ++runs[item]; });
        EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const auto& r) { return r == 1; }))
            << threads << " threads";
        EXPECT_THROW(forEachItem(100, threads,
                                 [](std::size_t item) {
                                     if (item == 42) {
                                         throw std::runtime_error("item 42");
                                     }
                                 }),
                     std::runtime_error);
    }
}

// Items that wait (a while at most) for the others to start show how many
// threads a job has: as many as asked, and no more though more helpers wait.
TEST(WorkThreads, AJobIsSharedByTheThreadsAskedAndNoMore) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly here starts no threads: every job runs on the caller's";
#endif
    auto threadsOf = [](std::size_t items, unsigned count, std::size_t waitFor) {
        std::mutex mutex;
        std::condition_variable arrived;
        std::set<std::thread::id> ids;
        std::size_t started = 0;
        forEachItem(items, count, [&](std::size_t) {
            std::unique_lock lock(mutex);
            ids.insert(std::this_thread::get_id());
            ++started;
            arrived.notify_all();
            arrived.wait_for(lock, std::chrono::seconds(2), [&] { return started >= waitFor; });
        });
        return ids.size();
    };
    // Seven helpers are started and kept.
    EXPECT_EQ(threadsOf(8, 8, 8), 8u);
    // A job of three takes two of them.
    EXPECT_EQ(threadsOf(6, 3, 6), 3u);
    EXPECT_EQ(threadsOf(4, 1, 1), 1u);
}

// Many equal keys, so a merge that takes the later slice first shows.
TEST(WorkThreads, SortingOnThreadsKeepsEqualElementsInOrder) {
    std::mt19937 rng(7);
    std::vector<std::pair<int, int>> elements;
    for (int i = 0; i < 50000; ++i) {
        // The second member is the starting position. byKey ignores it, but the final comparison
        // does not.
        elements.emplace_back(static_cast<int>(rng() % 50), i);
    }
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::vector<std::pair<int, int>> expected = elements;
    std::stable_sort(expected.begin(), expected.end(), byKey);
    for (const unsigned threads : {1u, 2u, 3u, 5u, 8u, 16u}) {
        std::vector<std::pair<int, int>> sorted = elements;
        stableSortOn(sorted, threads, byKey);
        EXPECT_EQ(sorted, expected) << threads << " threads";
    }
}

} // namespace
} // namespace hiltmark
