// Command lines of the benchmark programs.
#include "BenchOptions.h"

#include <cstdio>
#include <cstring>

namespace yolbench
{

    int parseCommandLine(int argc, char **argv, const char *usage, const std::vector<BenchOption> &options,
                         std::vector<std::string> *inputs, bool inputRequired)
    {
        for (int i = 1; i < argc; ++i)
        {
            const std::string word = argv[i];
            if (word == "--help")
            {
                std::fputs(usage, stdout);
                return 0;
            }
            const auto option =
                std::find_if(options.begin(), options.end(), [&](const BenchOption &o) { return word == o.name; });
            bool ok;
            if (option != options.end())
                ok = i + 1 < argc && option->apply(argv[++i]);
            else if (inputs && !word.empty() && word[0] != '-')
            {
                inputs->push_back(word);
                ok = true;
            }
            else
                ok = false;
            if (!ok)
            {
                std::fputs(usage, stderr);
                return 2;
            }
        }
        if (inputs && inputRequired && inputs->empty())
        {
            std::fputs(usage, stderr);
            return 2;
        }
        return -1;
    }

} // namespace yolbench
