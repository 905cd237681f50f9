// Modulo into 0 .. modulus-1 for negative values too: wrap-around addressing of image edges.
#pragma once

#include <cassert>

namespace yoltexlib
{

    template<typename T>
    inline T mathematicalMod(T value, T modulus)
    {
        assert(modulus > 0);
        T r = value % modulus;
        return r < 0 ? r + modulus : r;
    }

} // namespace yoltexlib
