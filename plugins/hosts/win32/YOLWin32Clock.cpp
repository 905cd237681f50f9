// Clocks of the Win32 stand-in: GetTickCount (scripted values first, then the system's monotonic
// clock) and the C runtime's local time (a set time, else the system's).
#include <time.h>

#include <deque>
#include <optional>

#include "YOLWin32Crt.h"
#include "YOLWin32Host.h"

namespace
{
    std::deque<DWORD> &Script()
    {
        static std::deque<DWORD> s_Ticks;
        return s_Ticks;
    }

    std::optional<std::tm> &LocalTime()
    {
        static std::optional<std::tm> s_Time;
        return s_Time;
    }
} // namespace

namespace yolwin32
{
    void ScriptTickCounts(const std::vector<DWORD> &vTicks)
    {
        Script().assign(vTicks.begin(), vTicks.end());
    }

    void ScriptLocalTime(const std::tm *pTime)
    {
        if (pTime)
            LocalTime() = *pTime;
        else
            LocalTime().reset();
    }

    std::tm CrtLocalTime()
    {
        if (LocalTime())
            return *LocalTime();
        const time_t t = time(nullptr);
        std::tm s = {};
        localtime_r(&t, &s);
        return s;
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
