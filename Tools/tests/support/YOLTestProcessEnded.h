// Whether a process (not necessarily a child of the test) has ended, for tests that kill process groups.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace yol_test
{
    // True once the process has ended: gone, or a zombie that nobody has reaped yet (an orphan waits for the
    // init process, which in some containers never reaps). Looks nTries times, 10 ms apart, giving the kernel
    // time to deliver a kill; nTries = 1 looks once.
    inline bool ProcessEnded(pid_t pid, int nTries = 500)
    {
        for (int i = 0; i < nTries; ++i)
        {
            if (i > 0)
                usleep(10000);
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string sPid, sName, sState;
            if (!(stat >> sPid >> sName >> sState) || sState == "Z")
                return true;
        }
        return false;
    }
}
