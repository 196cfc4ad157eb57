#pragma once

// A console reporter that also keeps the fastest real time of each
// benchmark's runs, in milliseconds, for a summary printed after the runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace hiltmark::bench {

class FastestRuns : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                const double ms = run.GetAdjustedRealTime() * perMillisecond(run.time_unit);
                const auto found = m_milliseconds.emplace(run.benchmark_name(), ms).first;
                found->second = std::min(found->second, ms);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The fastest time of the benchmark of that full name, or a negative one
    // when it did not run.
    double milliseconds(const std::string& name) const {
        const auto found = m_milliseconds.find(name);
        return found == m_milliseconds.end() ? -1.0 : found->second;
    }

private:
    static double perMillisecond(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1.0;
        default:
            return 1e3;
        }
    }

    std::map<std::string, double> m_milliseconds;
};

} // namespace hiltmark::bench
