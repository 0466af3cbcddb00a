#pragma once
// Runs the registered benchmarks and remembers each one's real time per iteration, so a
// benchmark program can end with "RESULT <name> <value> <unit>" lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace crane::bench {

class ResultReporter : public benchmark::ConsoleReporter {
public:
    // No colour: a colour reset would stand in front of the RESULT lines that follow.
    ResultReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            // Seconds per iteration, whatever unit the console shows.
            seconds_[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        }
    }
    // -1 when the benchmark did not run (filtered out).
    double seconds(const std::string& name) const {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> seconds_;
};

inline void print_result(const char* name, double value, const char* unit) {
    if (value < 0)
        std::printf("RESULT %s skipped %s\n", name, unit);
    else
        std::printf("RESULT %s %.4f %s\n", name, value, unit);
}

}  // namespace crane::bench
