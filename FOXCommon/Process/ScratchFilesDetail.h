// Internals of the scratch files shared with their tests: the random parts of the names.
#pragma once

#include <cstdint>
#include <vector>

namespace yol_process
{
    namespace scratch_detail
    {
        // The random parts tried next are these, in order, and then the system's (getrandom) again: for tests that
        // need to know the names. Each call replaces the values left of an earlier one.
        void UseRandomParts(std::vector<std::uint64_t> vParts);
    }
}
