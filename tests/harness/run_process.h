#pragma once
// Runs a program with arguments (no shell) and collects its exit status and output.
#include <string>
#include <vector>

namespace crane::test {

struct ProcessResult {
    int status = -1;     // exit status, or 128 + signal
    std::string output;  // stdout and stderr together
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args);
// The built game with these arguments.
ProcessResult run_crane(const std::vector<std::string>& args);
// A fresh empty folder under the system's temporary folder.
std::string fresh_temp_dir(const std::string& label);

}  // namespace crane::test
