// GetTickCount of the Win32 stand-in: scripted values first, then the system's monotonic clock.
#include <time.h>

#include <deque>

#include "YOLWin32Host.h"

namespace
{
    std::deque<DWORD> &Script()
    {
        static std::deque<DWORD> s_Ticks;
        return s_Ticks;
    }
} // namespace

namespace yolwin32
{
    void ScriptTickCounts(const std::vector<DWORD> &vTicks)
    {
        Script().assign(vTicks.begin(), vTicks.end());
    }
} // namespace yolwin32

DWORD WINAPI GetTickCount(void)
{
    if (!Script().empty())
    {
        const DWORD n = Script().front();
        Script().pop_front();
        return n;
    }
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds wrap at 2^32, as the system's count does.
    return DWORD(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}
