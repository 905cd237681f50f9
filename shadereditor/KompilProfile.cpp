// Reading an offline compiler's profile file: per-line cycle counts and the two cycle totals, every number and
// line checked.
#include "CompilePipeline.h"

#include "ScopedArray.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>

namespace
{
    const char *const kMalformed = "ERROR: Malformed profile file\n";
    constexpr int kGroups = 3; // the whole match and two captures

    // The decimal number of capture i of a match, or -1 beyond 32 bits.
    long long Number(const char *pText, const FXint *pBegin, const FXint *pEnd, int i)
    {
        long long n = 0;
        for (FXint k = pBegin[i]; k < pEnd[i]; ++k)
        {
            n = n * 10 + (pText[k] - '0');
            if (n > INT_MAX)
                return -1;
        }
        return n;
    }

    // Reads up to n bytes; the count read (less at end of file), or -1 on an error.
    long ReadUpTo(int fd, char *p, long n)
    {
        long nDone = 0;
        while (nDone < n)
        {
            const ssize_t nRead = ::read(fd, p + nDone, std::size_t(n - nDone));
            if (nRead < 0 && errno == EINTR)
                continue;
            if (nRead < 0)
                return -1;
            if (nRead == 0)
                break;
            nDone += nRead;
        }
        return nDone;
    }

    void Fail(SCompile &result, const char *pszText, int nState)
    {
        result.log += pszText;
        result.SetError(nState);
    }
}

void ParseKompilProfile(const FXString &sProfilePath, SCompile &result, int nMaxLine)
{
    // The whole file in a buffer of its size + 1, terminated for the expression matcher. An empty file is the
    // scratch file the compiler was to write its profile into and did not.
    const int fd = ::open(sProfilePath.text(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
    {
        if (fd >= 0)
            ::close(fd);
        Fail(result, "ERROR: Failed to read profile file\n", SCompile::COMPILE_FAILED);
        return;
    }
    // More than the matcher can address is as good as no memory.
    generic::scoped_array<char> buffer(st.st_size < INT_MAX ? new (std::nothrow) char[std::size_t(st.st_size) + 1]
                                                            : nullptr);
    const long nRead = buffer ? ReadUpTo(fd, buffer.get(), long(st.st_size)) : 0;
    ::close(fd);
    if (!buffer)
    {
        Fail(result, "ERROR: Out of memory\n", SCompile::CRITICAL_ERROR);
        return;
    }
    if (nRead < 0)
    {
        Fail(result, "ERROR: Failed to read profile file\n", SCompile::COMPILE_FAILED);
        return;
    }
    const FXint nSize = FXint(nRead);
    buffer[std::size_t(nSize)] = 0;
    const char *pText = buffer.get();
    auto malformed = [&result]
    {
        result.counts.clear();
        Fail(result, kMalformed, SCompile::COMPILE_FAILED);
    };

    // Line entries in ascending order, each within the source; entry L - 1 holds line L, gaps hold -1.
    const FXRex lineRex("line: (\\d+), count: (\\d+)", REX_CAPTURE);
    FXint aBegin[kGroups], aEnd[kGroups];
    for (FXint nPos = 0; lineRex.match(pText, nSize, aBegin, aEnd, REX_FORWARD, kGroups, nPos, nSize); nPos = aEnd[0])
    {
        const long long nLine = Number(pText, aBegin, aEnd, 1);
        const long long nCount = Number(pText, aBegin, aEnd, 2);
        if (nLine <= 0 || nCount < 0 || nLine > nMaxLine || std::size_t(nLine) <= result.counts.size())
        {
            malformed();
            return;
        }
        result.counts.resize(std::size_t(nLine - 1), -1);
        result.counts.push_back(int(nCount));
    }

    // The two totals, each searched from the start.
    const FXRex totalRex("Total consumed cycles = (\\d+)", REX_CAPTURE);
    const FXRex generatedRex("JXQ generated instructions = (\\d+)", REX_CAPTURE);
    long long nTotal = -1, nGenerated = -1;
    if (totalRex.match(pText, nSize, aBegin, aEnd, REX_FORWARD, 2))
        nTotal = Number(pText, aBegin, aEnd, 1);
    if (nTotal >= 0 && generatedRex.match(pText, nSize, aBegin, aEnd, REX_FORWARD, 2))
        nGenerated = Number(pText, aBegin, aEnd, 1);
    if (nTotal < 0 || nGenerated < 0)
    {
        malformed();
        return;
    }
    result.totalCycles = int(nTotal);
    result.generatedCycles = int(nGenerated);
}
