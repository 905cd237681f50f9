// A host short of memory, for the harnesses of both stand-ins: the process may map only so much more address space
// than it has mapped when the limit is set. Set once the process runs, so that what a sanitizer reserves at start
// stays outside it (a limit given to the program before it starts would refuse that).
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace yolhost
{
    // The most memory a harness's --memory leaves, in megabytes (a terabyte).
    const uint64_t kMaxMemoryMegabytes = uint64_t(1) << 20;

    // The megabytes of a --memory value: a whole number from 1 to kMaxMemoryMegabytes; false for any other text.
    inline bool ParseMegabytes(const std::string &s, uint64_t &nMegabytes)
    {
        char *pEnd = nullptr;
        errno = 0;
        const unsigned long long n = strtoull(s.c_str(), &pEnd, 10);
        if (s.empty() || s[0] < '0' || s[0] > '9' || *pEnd || errno != 0 || n == 0 || n > kMaxMemoryMegabytes)
            return false;
        nMegabytes = n;
        return true;
    }

    // Limits the process's address space to what it maps now and nMegabytes more; false, with the reason, when the
    // limit cannot be set.
    inline bool LimitMoreMemory(uint64_t nMegabytes, std::string &sError)
    {
        FILE *p = fopen("/proc/self/statm", "r");
        unsigned long long nPages = 0;
        const bool bRead = p && fscanf(p, "%llu", &nPages) == 1;
        if (p)
            fclose(p);
        if (!bRead)
        {
            sError = "the process's size cannot be read from /proc/self/statm";
            return false;
        }
        const uint64_t nBytes = uint64_t(nPages) * uint64_t(sysconf(_SC_PAGESIZE)) + (nMegabytes << 20);
        const rlimit r = {rlim_t(nBytes), rlim_t(nBytes)};
        if (setrlimit(RLIMIT_AS, &r) != 0)
        {
            sError = std::string("the address space cannot be limited: ") + strerror(errno);
            return false;
        }
        return true;
    }

    // The --memory step of a harness named pszHarness: with nMegabytes (0: no limit) the limit is set and said on
    // standard output; false, with the reason on standard error, when it cannot be set.
    inline bool LeaveMemory(const char *pszHarness, uint64_t nMegabytes)
    {
        if (nMegabytes == 0)
            return true;
        std::string sError;
        if (!LimitMoreMemory(nMegabytes, sError))
        {
            fprintf(stderr, "%s: %s\n", pszHarness, sError.c_str());
            return false;
        }
        printf("%s: %llu MB of memory left to the plug-in\n", pszHarness, static_cast<unsigned long long>(nMegabytes));
        return true;
    }
} // namespace yolhost
