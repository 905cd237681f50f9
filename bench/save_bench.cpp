// A rewrite in place of a large file (200 MB by default; it has two names, so that it is written into itself), of
// bytes the program holds (YOLTWriteFile) and through the output file's stream (as the model writer saves), against
// `cp` of as many bytes and `sync`: the median of the runs of each in milliseconds and their ratio (the goal: 3 at
// most); beside them the least a save from memory does (the same bytes written over the file as a save writes them,
// synced), and the memory each save takes beyond the new bytes (the peak resident size of the saving process less
// its size before the save; for the stream less the bytes it gathers, and plus the shared memory it gathered them
// in where it did). Each save runs in a process of its own (this program started again with --once).
// --against OTHER compares this build with another build of this benchmark (another version of the save library),
// the two alternated: each pair saves once with each build, the first of the pair taking turns; it prints every
// pair and how much longer the other build takes than this one (the median of the pairs). --compare gathering
// compares, in the same way, the stream gathered in its memory file with the same pieces gathered in a fresh mapping
// and saved from there.
// --load N keeps N processes busy beside the saves (a loaded machine). Run from a release build:
// bench/save_bench [--mb N] [--runs N] [--against OTHER | --compare gathering] [--pairs N] [--load N]; the files go
// to a scratch folder under TMPDIR or /tmp, the copy of the old bytes to the saving user's private folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTestTempFolder.h"

namespace
{
    using Clock = std::chrono::steady_clock;

    double Since(Clock::time_point t0)
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

    double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    // n bytes that differ for each seed, as a model's would: no run of one value for a file system to skip.
    std::string Bytes(size_t n, unsigned nSeed)
    {
        std::string s(n, '\0');
        unsigned x = 2463534242u + nSeed;
        for (char &c : s)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        return s;
    }

    // A field of /proc/self/status (or of another such file) in KiB ("VmRSS", "VmHWM"), -1 where it is not there.
    long StatusKiB(const char *pszField, const char *pszFile = "/proc/self/status")
    {
        std::ifstream status(pszFile);
        const std::string sField = std::string(pszField) + ":";
        for (std::string sLine; std::getline(status, sLine);)
            if (sLine.compare(0, sField.size(), sField) == 0)
                return std::atol(sLine.c_str() + sField.size());
        return -1;
    }

    // How a timed write writes: straight over the file as a save writes its bytes, then synced (the least a save from
    // memory does); a save of bytes the program holds (YOLTWriteFile); a save through the output file's stream in
    // pieces of 64 KiB, as the model writer saves; the same pieces gathered in a fresh mapping of the program's own and
    // saved from there (the gathering the stream's memory file stands in for).
    const char *const kWrites[] = {"floor", "save", "stream", "mapped"};
    enum EWrite
    {
        kFloor,
        kSave,
        kStream,
        kMapped
    };

    // The new bytes in pieces of 64 KiB, as the model writer hands them on; false where pfnTake refuses one.
    template<class F>
    bool InPieces(const std::string &sNew, F pfnTake)
    {
        std::vector<char> vPiece(size_t(64) << 10);
        for (size_t nAt = 0; nAt < sNew.size(); nAt += vPiece.size())
        {
            const size_t n = std::min(vPiece.size(), sNew.size() - nAt);
            std::memcpy(vPiece.data(), sNew.data() + nAt, n);
            if (!pfnTake(vPiece.data(), n))
                return false;
        }
        return true;
    }

    // What a stream gathered in shared memory (a memory file, not counted in the process's resident size), in KiB.
    long s_nSharedKiB = 0;

    bool Write(const std::string &sPath, const std::string &sNew, int eWrite)
    {
        if (eWrite == kSave)
            return YOLTWriteFile(sPath.c_str(), sNew.data(), sNew.size());
        if (eWrite == kStream)
        {
            const long nShared = StatusKiB("Shmem", "/proc/meminfo");
            CYOLTOutputFile file;
            if (!file.Open(sPath.c_str()))
                return false;
            if (!InPieces(sNew, [&file](const char *p, size_t n) { return std::fwrite(p, 1, n, file.File()) == n; }) ||
                std::fflush(file.File()) != 0)
                return false;
            s_nSharedKiB = std::max(0L, StatusKiB("Shmem", "/proc/meminfo") - nShared);
            return file.Commit();
        }
        if (eWrite == kMapped)
        {
            void *pMap = mmap(nullptr, sNew.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (pMap == MAP_FAILED)
                return false;
            char *pAt = static_cast<char *>(pMap);
            InPieces(sNew,
                     [&pAt](const char *p, size_t n)
                     {
                         pAt = static_cast<char *>(std::memcpy(pAt, p, n)) + n;
                         return true;
                     });
            const bool bSaved = YOLTWriteFile(sPath.c_str(), pMap, sNew.size());
            munmap(pMap, sNew.size());
            return bSaved;
        }
        const int fd = open(sPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        std::vector<char> vThrough(kYOLTStreamBytes);
        const bool bWritten =
            (errno = YOLTWriteAt(fd, sNew.data(), sNew.size(), 0, nullptr, nullptr, vThrough.data())) == 0 &&
            fsync(fd) == 0;
        close(fd);
        return bWritten;
    }

    // --once: writes nBytes of the seed into sPath as eWrite says and prints "<milliseconds> <MiB beyond the new
    // bytes>"; 1 with the reason where it cannot.
    int TimedWrite(const std::string &sPath, size_t nBytes, unsigned nSeed, int eWrite)
    {
        const std::string sNew = Bytes(nBytes, nSeed);
        // The peak from here on (5: the peak resident size set to the present one).
        std::ofstream("/proc/self/clear_refs") << "5";
        const long nBefore = StatusKiB("VmRSS");
        const Clock::time_point t0 = Clock::now();
        if (!Write(sPath, sNew, eWrite))
        {
            std::fprintf(stderr, "not written: %s\n", std::strerror(errno));
            return 1;
        }
        const double ms = Since(t0);
        // A stream holds the new bytes once more (where it gathered them); a memory file counts as shared memory.
        long nKiB = StatusKiB("VmHWM") - nBefore + s_nSharedKiB;
        if (eWrite == kStream || eWrite == kMapped)
            nKiB -= long(nBytes / 1024);
        std::printf("%.1f %.1f\n", ms, double(nKiB) / 1024);
        return 0;
    }

    // One timed write in a process of its own, the benchmark sProgram started with --once: false with the reason
    // told where it failed.
    bool RunOnce(const std::string &sProgram, const std::string &sPath, long nMB, unsigned nSeed, int eWrite,
                 double &ms, double &mib)
    {
        const std::string sCommand = "'" + sProgram + "' --once " + kWrites[eWrite] + " --file '" + sPath + "' --mb " +
                                     std::to_string(nMB) + " --seed " + std::to_string(nSeed);
        sync();
        FILE *pOut = popen(sCommand.c_str(), "r");
        char acLine[256] = {};
        const bool bRead = pOut && std::fgets(acLine, sizeof(acLine), pOut);
        const int nStatus = pOut ? pclose(pOut) : -1;
        if (bRead && nStatus == 0 && std::sscanf(acLine, "%lf %lf", &ms, &mib) == 2)
            return true;
        std::fprintf(stderr, "%s failed\n", sCommand.c_str());
        return false;
    }

    // Processes that keep a core busy each until the object goes.
    class CLoad
    {
    public:
        explicit CLoad(int nBusy)
        {
            for (int i = 0; i < nBusy; ++i)
            {
                const pid_t pid = fork();
                if (pid == 0)
                    for (volatile unsigned long n = 0;; n = n + 1)
                    {
                    }
                if (pid > 0)
                    m_vPids.push_back(pid);
            }
        }
        ~CLoad()
        {
            for (const pid_t pid : m_vPids)
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        CLoad(const CLoad &) = delete;
        CLoad &operator=(const CLoad &) = delete;

    private:
        std::vector<pid_t> m_vPids;
    };

    std::string LoadAverage()
    {
        std::string s;
        std::getline(std::ifstream("/proc/loadavg"), s);
        return s.substr(0, s.find(' '));
    }

    // cp and sync of the source: milliseconds, or a negative number where it failed.
    double TimedCopy(const std::string &sCp, const std::string &sCopy)
    {
        sync();
        const Clock::time_point t0 = Clock::now();
        const bool bCopied = std::system(sCp.c_str()) == 0;
        const double ms = Since(t0);
        unlink(sCopy.c_str());
        if (!bCopied)
            std::fprintf(stderr, "%s failed\n", sCp.c_str());
        return bCopied ? ms : -1;
    }
} // namespace

int main(int argc, char **argv)
{
    long nMB = 200, nSeed = 0;
    int nRuns = 3, nPairs = 8, nLoad = 0;
    std::string sOnce, sFile, sOther;
    std::string sCompare;
    const auto text = [](const char *pszName, std::string &s)
    {
        return yolbench::BenchOption{pszName, [&s](const char *pszValue)
                                     {
                                         s = pszValue;
                                         return !s.empty();
                                     }};
    };
    const int nParsed = yolbench::parseCommandLine(
        argc, argv,
        "usage: save_bench [--mb N] [--runs N] [--against OTHER_SAVE_BENCH | --compare gathering] [--pairs N] [--load "
        "N]\n"
        "       save_bench --once floor|save|stream|mapped --file PATH [--mb N] [--seed N]\n",
        {yolbench::intOption("--mb", nMB, 1, 4096), yolbench::intOption("--runs", nRuns, 1, 21),
         yolbench::intOption("--pairs", nPairs, 1, 99), yolbench::intOption("--load", nLoad, 0, 64),
         yolbench::intOption("--seed", nSeed, 0, 1000000), text("--once", sOnce), text("--file", sFile),
         text("--against", sOther), text("--compare", sCompare)});
    if (nParsed >= 0)
        return nParsed;
    if (!sCompare.empty() && (sCompare != "gathering" || !sOther.empty()))
    {
        std::fprintf(stderr, "--compare takes gathering, and not with --against\n");
        return 2;
    }
    const bool bGathering = !sCompare.empty();
    const size_t nBytes = size_t(nMB) * 1000 * 1000;
    if (!sOnce.empty())
    {
        const auto pWrite = std::find(std::begin(kWrites), std::end(kWrites), sOnce);
        if (pWrite == std::end(kWrites) || sFile.empty())
        {
            std::fprintf(stderr, "--once takes floor, save, stream or mapped, and --file\n");
            return 2;
        }
        return TimedWrite(sFile, nBytes, unsigned(nSeed), int(pWrite - std::begin(kWrites)));
    }

    const yol_test::CTempFolder dir(yol_test::TempRoot() + "/save_bench_");
    if (dir.Path().empty())
    {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    const std::string sModel = dir.Path() + "/model.bin", sSource = dir.Path() + "/source.bin";
    const std::string sCopy = dir.Path() + "/copy.bin";
    {
        const std::string sOld = Bytes(nBytes, 0);
        std::ofstream(sModel, std::ios::binary).write(sOld.data(), std::streamsize(sOld.size()));
        std::ofstream(sSource, std::ios::binary).write(sOld.data(), std::streamsize(sOld.size()));
    }
    if (link(sModel.c_str(), (sModel + ".link").c_str()) != 0)
    {
        std::fprintf(stderr, "cannot give %s a second name\n", sModel.c_str());
        return 1;
    }
    char acSelf[4096] = {};
    if (readlink("/proc/self/exe", acSelf, sizeof(acSelf) - 1) <= 0)
    {
        std::fprintf(stderr, "cannot find this program\n");
        return 1;
    }
    const std::string sSelf = acSelf;
    const std::string sCp = "cp '" + sSource + "' '" + sCopy + "' && sync";
    std::printf("load average before: %s; %d busy processes beside the saves\n", LoadAverage().c_str(), nLoad);
    const CLoad load(nLoad);
    unsigned nNextSeed = 1;

    if (!sOther.empty() || bGathering)
    {
        // What each pair compares: a save of each build and a stream of each (--against), or the stream's memory file
        // and a mapping of the program's own (--compare gathering); the first of each two taking turns.
        struct SSide
        {
            std::string sProgram;
            int eWrite;
            const char *pszName;
        };
        struct SComparison
        {
            std::string sWhat;
            SSide aSide[2];
            std::vector<double> avMs[2], vGain;
        };
        std::vector<SComparison> vCompared;
        if (bGathering)
            vCompared.push_back({"the stream", {{sSelf, kStream, "memory file"}, {sSelf, kMapped, "mapping"}}, {}, {}});
        else
            for (const int eWrite : {kSave, kStream})
                vCompared.push_back(
                    {kWrites[eWrite], {{sSelf, eWrite, "this build"}, {sOther, eWrite, "the other"}}, {}, {}});
        std::vector<double> vCp;
        for (int i = 0; i < nPairs; ++i)
        {
            const double cp = TimedCopy(sCp, sCopy);
            if (cp < 0)
                return 1;
            vCp.push_back(cp);
            std::printf("pair %d: cp and sync %.0f ms", i + 1, cp);
            for (SComparison &c : vCompared)
            {
                double ams[2] = {}, mib = 0;
                for (int k = 0; k < 2; ++k)
                {
                    const int nSide = (k + i) % 2;
                    const SSide &side = c.aSide[nSide];
                    if (!RunOnce(side.sProgram, sModel, nMB, nNextSeed++, side.eWrite, ams[nSide], mib))
                        return 1;
                    c.avMs[nSide].push_back(ams[nSide]);
                }
                c.vGain.push_back(ams[1] / ams[0] - 1);
                std::printf("; %s: %s %.0f, %s %.0f ms (%+.1f%%)", c.sWhat.c_str(), c.aSide[0].pszName, ams[0],
                            c.aSide[1].pszName, ams[1], 100 * c.vGain.back());
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        std::printf("cp and sync of %ld MB: median %.0f ms\n", nMB, Median(vCp));
        for (const SComparison &c : vCompared)
        {
            const long nFaster = std::count_if(c.vGain.begin(), c.vGain.end(), [](double g) { return g > 0; });
            std::printf("%s: %s median %.0f ms, %s %.0f ms; %s faster by %.1f%% (median of %d pairs; faster in %ld "
                        "of them)\n",
                        c.sWhat.c_str(), c.aSide[0].pszName, Median(c.avMs[0]), c.aSide[1].pszName, Median(c.avMs[1]),
                        c.aSide[0].pszName, 100 * Median(c.vGain), nPairs, nFaster);
        }
        std::printf("load average after: %s\n", LoadAverage().c_str());
        return 0;
    }

    std::vector<double> vCp, avMs[3], avMiB[3];
    for (int i = 0; i < nRuns; ++i)
    {
        const double cp = TimedCopy(sCp, sCopy);
        if (cp < 0)
            return 1;
        vCp.push_back(cp);
        for (const int eWrite : {kFloor, kSave, kStream})
        {
            double ms = 0, mib = 0;
            if (!RunOnce(sSelf, sModel, nMB, nNextSeed++, eWrite, ms, mib))
                return 1;
            avMs[eWrite].push_back(ms);
            avMiB[eWrite].push_back(mib);
        }
    }
    const double cp = Median(vCp), floor = Median(avMs[kFloor]);
    const double save = Median(avMs[kSave]), stream = Median(avMs[kStream]);
    std::printf("cp and sync of %ld MB: %.0f ms\n", nMB, cp);
    std::printf("rewrite in place of the program's bytes: %.0f ms; ratio %.2f (goal: 3 at most)\n", save, save / cp);
    std::printf("rewrite in place through the stream: %.0f ms; ratio %.2f (goal: 3 at most)\n", stream, stream / cp);
    std::printf("the bytes written from memory over the file as a save writes them, synced: %.0f ms\n", floor);
    // A save that keeps the old bytes writes them once to a copy, synced, before the new ones: at least cp and sync
    // and the write above.
    std::printf("the least a rewrite that keeps the old bytes does (cp and sync and the write above): %.0f ms; "
                "ratio %.2f\n",
                cp + floor, (cp + floor) / cp);
    std::printf("memory beyond the new bytes (%.1f MiB): %.1f MiB for a save of the program's, %.1f MiB through "
                "the stream\n",
                double(nBytes) / (1 << 20), Median(avMiB[kSave]), Median(avMiB[kStream]));
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}
