// Internals of the older 3ds Max exporter's working allocations, for tests: allocations of one name
// made to fail as if the memory were exhausted.
#pragma once

#include <string>

namespace yolexp
{
    namespace detail
    {
        // Allocations named sWhat fail from now on ("share", "strip", "mesh", "patch"); an empty name
        // lets them all succeed again.
        void FailAllocations(const std::string &sWhat);
    } // namespace detail
} // namespace yolexp
