#pragma once
// Runs the registered benchmarks and remembers each one's real time per iteration, so a
// benchmark program can end with "RESULT <name> <value> <unit>" lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace crane::bench {

// Keeps each benchmark's real time per iteration, whatever unit the console shows; of
// repetitions, the fastest: on a shared machine the others measure the neighbours as
// much as the code.
class ResultReporter : public benchmark::ConsoleReporter {
public:
    // No colour: a colour reset would stand in front of the RESULT lines that follow.
    ResultReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0 || r.error_occurred) continue;
            const double s = r.real_accumulated_time / static_cast<double>(r.iterations);
            const std::string& args = r.run_name.args;
            auto [it, fresh] = seconds_.try_emplace(r.run_name.function_name + (args.empty() ? "" : "/" + args), s);
            if (!fresh && s < it->second) it->second = s;
        }
    }
    // Seconds per iteration by "BM_Name" or "BM_Name/arg"; -1 when it did not run
    // (filtered out, or it failed).
    double seconds(const std::string& name) const {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> seconds_;
};

// Sets the benchmark library up from the command line, repeating each benchmark (and,
// when asked, interleaving the repetitions so the loops compared meet the same load)
// unless the command line says otherwise. False when it holds unknown flags.
inline bool start_repeated(int argc, char** argv, int repetitions, bool interleave) {
    std::vector<char*> args(argv, argv + argc);
    std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string mix = "--benchmark_enable_random_interleaving=true";
    auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]).rfind(flag, 0) == 0) return true;
        return false;
    };
    if (!given("--benchmark_repetitions")) args.insert(args.begin() + 1, repeat.data());
    if (interleave && !given("--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, mix.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

inline void print_result(const char* name, double value, const char* unit) {
    if (value < 0)
        std::printf("RESULT %s skipped %s\n", name, unit);
    else
        std::printf("RESULT %s %.4f %s\n", name, value, unit);
}

}  // namespace crane::bench
