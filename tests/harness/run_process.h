#pragma once
// Runs a program with arguments (no shell) and collects its exit status and output.
#include <string>
#include <vector>

#include "tests/harness/temp_folder.h"

namespace crane::test {

struct ProcessResult {
    int status = -1;     // exit status, or 128 + signal
    std::string output;  // stdout and stderr together
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args);
// The built game with these arguments.
ProcessResult run_crane(const std::vector<std::string>& args);
// A copy of a recorded script, in the folder given, that first sets the low graphics
// quality: for window runs that test the pointer's way through the game, not its looks,
// and would otherwise spend most of their time multisampling on a software renderer.
std::string script_at_low_quality(const std::string& script, const TempFolder& into);

// The error and warning lines of a run's output, but for a level start's own
// "Loaded Level" warning; empty when the run complained of nothing.
std::string complaint_lines(const std::string& output);

}  // namespace crane::test
