// Viewer utilities of the scene model: the millisecond clock, a near-zero test and file time stamps.
#pragma once

#include <cstdint>
#include <ctime>

#include <fx.h>

namespace TovanUtils
{
    // Wall-clock time in milliseconds as an unsigned 32-bit value that wraps: seconds x 1000 in 32-bit
    // arithmetic plus the microseconds / 1000, truncated. Callers subtract two values in unsigned 32-bit
    // arithmetic.
    uint32_t GetTimeNow();

    // The clock GetTimeNow reads (seconds and microseconds since the epoch); null restores the system clock.
    using FClock = void (*)(int64_t &nSeconds, int64_t &nMicroseconds);
    void SetClock(FClock fClock);

    // True when -0.000001 < f < 0.000001.
    bool NearlyZero(float f);

    // The file's modification time, seconds since the epoch. Throws std::runtime_error("Cannot open file: "
    // followed by the path) when the file cannot be examined.
    time_t GetFileTimestamp(const FX::FXString &sPath);
}
