// Command lines of the benchmark programs: "--name VALUE" options from a table, "--help", and the
// remaining words as inputs where a program takes any.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace yolbench
{

    struct BenchOption
    {
        const char *name;                             // "--runs"
        std::function<bool(const char *value)> apply; // false: the value cannot be used
    };

    // An option that sets an integer, clamped to [lo, hi].
    template<class T>
    BenchOption intOption(const char *name, T &target, long lo, long hi)
    {
        return {name, [&target, lo, hi](const char *value)
                {
                    target = static_cast<T>(std::clamp(std::atol(value), lo, hi));
                    return true;
                }};
    }

    // Reads argv[1..]. Returns -1 when the benchmark should run; otherwise the exit status: 0 after --help
    // (the usage on standard output), 2 after a word that is no option of the table, an option without its
    // value or with a refused one, or no input where one is required (the usage on standard error).
    // Without inputs every word must be an option.
    int parseCommandLine(int argc, char **argv, const char *usage, const std::vector<BenchOption> &options,
                         std::vector<std::string> *inputs = nullptr, bool inputRequired = true);

} // namespace yolbench
