// Loading a weapon file of 100,000 weapons: the reader against a baseline
// that only splits the same file into lines, with the peak memory of the
// process reported beside the times.

#include "data/line_reader.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"

#include "peak_memory.h"
#include "split_lines.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

// Both benchmarks read one generated file, made on the first call of generatedFile() and removed
// with its folder when the program exits normally. Each fetches it before its timed loop, so
// writing it costs no measured time. Both report bytes per second over the same file, which lets
// the cost of parsing be read as the gap between them.
constexpr int weaponCount = 100000;

using hiltmark::bench::peakMemoryMb;

// Depends on i alone, so every run measures the same records. For i = 35 the name is "Cursed
// Bastard Sword of Trial 35", with damage 40, delay 23, haste 0.35 and a proc of 85 damage from
// level 35.
hiltmark::Weapon generatedWeapon(int i) {
    static const char* const words[] = {"Rusty",    "Fine Steel", "Ornate",  "Cursed",
                                        "Gleaming", "Shadowed",   "Ancient", "Blessed"};
    static const char* const kinds[] = {"Long Sword", "Warhammer",   "Spear",
                                        "Dagger",     "Great Staff", "Bastard Sword"};
    hiltmark::Weapon w;
    w.name = std::string(words[i % 8]) + " " + kinds[i % 6] + " of Trial " + std::to_string(i);
    w.type = static_cast<hiltmark::WeaponType>(i % 6);
    // The unsigned factor makes the product wrap instead of overflowing, and the mask keeps the
    // low 14 bits: i = 1 gives 14769, i = 0 gives 0.
    w.usableBy = static_cast<hiltmark::ClassMask>((i * 2654435761u) & 0x3fff);
    w.damage = 5 + i % 40;
    w.delay = 18 + i % 30;
    // Every seventh weapon gets a haste from 0 to 0.40; i = 287 gives 0, being a multiple of both
    // 7 and 41.
    w.haste = (i % 7 == 0) ? 0.01 * (i % 41) : 0.0;
    if (i % 5 == 0) {
        w.procName = "Sample Burn " + std::to_string(i % 100);
        w.procDamage = 50 + i % 200;
        w.procMinLevel = static_cast<std::int16_t>(i % 60);
    }
    w.modStr = static_cast<std::int16_t>(i % 11);
    w.modAc = static_cast<std::int16_t>(i % 13);
    w.modHp = static_cast<std::int16_t>(i % 50);
    w.hand = (i % 9 == 0) ? hiltmark::handPrimaryOnly : hiltmark::handEither;
    w.lore = i % 3 == 0;
    w.magic = i % 2 == 0;
    w.notes = "era kunark, item " + std::to_string(10000 + i);
    return w;
}

// The generated file lives in a folder of its own for the run of the program.
class GeneratedFile {
public:
    GeneratedFile() {
        // The random suffix keeps programs running at the same time out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() /
                ("hiltmark-bench-weapons-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "weapon.1.85.txt").string();
        // Binary mode, so the "\r\n" added to each record is written unchanged on every platform.
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (file == nullptr) {
            return;
        }
        for (int i = 0; i < weaponCount; ++i) {
            const std::string line = hiltmark::weaponRecordLine(generatedWeapon(i)) + "\r\n";
            std::fwrite(line.data(), 1, line.size(), file);
        }
        // Closing flushes the buffered records, so the size taken next covers the whole file.
        std::fclose(file);
        m_bytes = static_cast<double>(std::filesystem::file_size(m_path));
    }
    ~GeneratedFile() {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& path() const { return m_path; }
    double bytes() const { return m_bytes; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
    double m_bytes = 0;
};

const GeneratedFile& generatedFile() {
    static const GeneratedFile file;
    return file;
}

void BM_SplitLinesOnly(benchmark::State& state) {
    const GeneratedFile& file = generatedFile();
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = hiltmark::bench::splitLines(file.path());
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes()));
}
BENCHMARK(BM_SplitLinesOnly)->Unit(benchmark::kMillisecond);

void BM_ReadWeaponFile(benchmark::State& state) {
    const GeneratedFile& file = generatedFile();
    // Taken once the file exists, so the memory used to generate it is already in this figure.
    const double before = peakMemoryMb();
    hiltmark::WeaponList list;
    std::size_t bad = 0;
    for (auto _ : state) {
        // The callback's count adds up over all iterations, while the weapon count is read once
        // after the last.
        hiltmark::readWeaponFile(file.path(), list, [&bad](const std::string&) { ++bad; });
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["weapons"] = static_cast<double>(list.count());
    state.counters["bad_records"] = static_cast<double>(bad);
    state.counters["file_MB"] = file.bytes() / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = peakMemoryMb();
    state.counters["peak_rss_MB_before"] = before;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes()));
}
BENCHMARK(BM_ReadWeaponFile)->Unit(benchmark::kMillisecond);

} // namespace
