// Viewer utilities of the scene model: the millisecond clock, a near-zero test and file time stamps.
#include "TovanUtils.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <stdexcept>
#include <string>

namespace
{
    void SystemClock(int64_t &nSeconds, int64_t &nMicroseconds)
    {
        timeval tv;
        gettimeofday(&tv, nullptr);
        nSeconds = tv.tv_sec;
        nMicroseconds = tv.tv_usec;
    }

    TovanUtils::FClock g_fClock = SystemClock;
}

uint32_t TovanUtils::GetTimeNow()
{
    int64_t nSeconds = 0, nMicroseconds = 0;
    g_fClock(nSeconds, nMicroseconds);
    const uint32_t nMilliseconds = uint32_t(nSeconds) * 1000u; // wraps
    return nMilliseconds + uint32_t(double(nMicroseconds) / 1000.0);
}

void TovanUtils::SetClock(FClock fClock)
{
    g_fClock = fClock ? fClock : SystemClock;
}

bool TovanUtils::NearlyZero(float f)
{
    return -0.000001f < f && f < 0.000001f;
}

time_t TovanUtils::GetFileTimestamp(const FX::FXString &sPath)
{
    struct stat st;
    if (stat(sPath.text(), &st) != 0)
        throw std::runtime_error(std::string("Cannot open file: ") + sPath.text());
    return st.st_mtime;
}
