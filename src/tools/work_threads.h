#pragma once

#include "tools/stop_token.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

namespace hiltmark {

// How a long search may use the machine: the number of threads (0 for one per
// core) and a token that ends it early. A search that is stopped returns
// nothing; its caller has moved on.
struct WorkThreads {
    unsigned count = 0;
    StopToken stop;
};

// The number of threads to run: the count asked for, or the machine's cores
// (at least one).
unsigned threadCount(const WorkThreads& threads);

// Calls work(item) once for every item from 0 to items - 1, on up to count
// threads: the calling thread and helpers that are started once and kept from
// call to call. Each thread takes the next item not yet taken. The first
// exception a call throws is thrown again here, once every thread has left
// the items.
void forEachItem(std::size_t items, unsigned count,
                 const std::function<void(std::size_t item)>& work);

// Where slice number slice begins when size elements are cut into slices
// slices of nearly equal size; slice number slices begins at the end.
inline std::size_t sliceBegin(std::size_t size, std::size_t slices, std::size_t slice) {
    return size / slices * slice + std::min(slice, size % slices);
}

// Sorts the elements as std::stable_sort does, equal ones in the order they
// came in, on up to count threads: slices sorted side by side, then merged in
// pairs round by round.
template <typename T, typename Less>
void stableSortOn(std::vector<T>& elements, unsigned count, Less less) {
    // Slices below a few thousand elements cost more to hand out than to sort.
    constexpr std::size_t smallestSlice = 4096;
    const std::size_t slices =
        std::max<std::size_t>(1, std::min<std::size_t>(count, elements.size() / smallestSlice));
    if (slices == 1) {
        std::stable_sort(elements.begin(), elements.end(), less);
        return;
    }
    const auto at = [&elements](std::size_t index) {
        return elements.begin() + static_cast<std::ptrdiff_t>(index);
    };
    std::vector<std::size_t> edges;
    for (std::size_t s = 0; s <= slices; ++s) {
        edges.push_back(sliceBegin(elements.size(), slices, s));
    }
    forEachItem(slices, count,
                [&](std::size_t s) { std::stable_sort(at(edges[s]), at(edges[s + 1]), less); });
    // Each round merges neighbours, the earlier slice first, which keeps equal
    // elements in their order.
    while (edges.size() > 2) {
        const std::size_t pairs = (edges.size() - 1) / 2;
        forEachItem(pairs, count, [&](std::size_t p) {
            std::inplace_merge(at(edges[2 * p]), at(edges[2 * p + 1]), at(edges[2 * p + 2]), less);
        });
        std::vector<std::size_t> merged;
        for (std::size_t e = 0; e < edges.size(); e += 2) {
            merged.push_back(edges[e]);
        }
        if (merged.back() != edges.back()) {
            merged.push_back(edges.back());
        }
        edges = std::move(merged);
    }
}

} // namespace hiltmark
