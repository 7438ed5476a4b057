#pragma once
// Runs a program with arguments, extra environment and standard input; collects its output.

#include <string>
#include <vector>

namespace tandrel::testing {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {},
                         const std::string& input = {});

}  // namespace tandrel::testing
