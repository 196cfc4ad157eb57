#pragma once

// The baseline of the reading benchmarks: a file split into lines by the
// program's LineReader and nothing more.

#include "data/line_reader.h"

#include <cstddef>
#include <string>

namespace hiltmark::bench {

inline std::size_t splitLines(const std::string& path) {
    InputFile input(path);
    LineReader reader(input.get());
    std::string line;
    std::size_t lines = 0;
    while (reader.next(line)) {
        ++lines;
    }
    return lines;
}

} // namespace hiltmark::bench
