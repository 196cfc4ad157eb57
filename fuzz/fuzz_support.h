#pragma once

// What the fuzz targets share: the input as a file for the readers, records
// as the writers take them, and a check that stops the run with a message when a property does not
// hold.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace hiltmark::fuzz {

// Removes every scratch path when the fuzzing process ends.
inline void removeAtExit(const std::string& path) {
    static std::vector<std::string> paths;
    if (paths.empty()) {
        std::atexit([] {
            for (const std::string& p : paths) {
                std::error_code ec;
                std::filesystem::remove_all(p, ec);
            }
        });
    }
    paths.push_back(path);
}

// A file (or folder) of this process for one reader, in memory where the
// system has a folder for that. Parallel fuzzing processes each get their
// own, and it goes when the process ends.
inline std::string scratchPath(std::string_view reader) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path dir = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    std::string name = "hiltmark-fuzz-" + std::string(reader);
#if !defined(_WIN32)
    name += "-" + std::to_string(getpid());
#endif
    const std::string path = (dir / name).string();
    removeAtExit(path);
    return path;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", path.c_str());
        std::abort();
    }
}

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The records of a vector as the writers take them.
template <typename Record> std::vector<const Record*> pointers(const std::vector<Record>& records) {
    std::vector<const Record*> result;
    result.reserve(records.size());
    for (const Record& record : records) {
        result.push_back(&record);
    }
    return result;
}

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

} // namespace hiltmark::fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::hiltmark::fuzz::fail(#condition, __FILE__, __LINE__);                                \
        }                                                                                          \
    } while (false)
