// A rewrite in place of a large file (200 MB by default; it has two names, so that it is written into itself)
// through YOLTWriteFile, against `cp` of as many bytes and `sync`: the median of the runs of each in milliseconds and
// their ratio (the goal: 3 at most); beside them the least a save from memory does, the same bytes written over the
// file as a save writes them (YOLTWriteAt) and synced, and the memory the save takes beyond the new bytes the program holds (the peak resident size of
// the saving process less its size before the save: a fixed buffer, the new bytes being written from the
// program's own memory). Each save runs in a child process of its own. Run from a release build:
// bench/save_bench [--mb N] [--runs N]; the files go to a scratch folder under TMPDIR or /tmp, the copy of the old
// bytes to the saving user's private folder.
#include <fcntl.h>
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
#include "YOLTestChildRun.h"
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

    // A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), -1 where it is not there.
    long StatusKiB(const char *pszField)
    {
        std::ifstream status("/proc/self/status");
        const std::string sField = std::string(pszField) + ":";
        for (std::string sLine; std::getline(status, sLine);)
            if (sLine.compare(0, sField.size(), sField) == 0)
                return std::atol(sLine.c_str() + sField.size());
        return -1;
    }

    // Writes nBytes of the seed into sPath in a child, by a save (bSave) or straight over the file as a save writes,
    // synced: "<milliseconds> <KiB beyond the new bytes>", or why not.
    std::string TimedWrite(const std::string &sPath, size_t nBytes, unsigned nSeed, bool bSave)
    {
        return yol_test::RunInChild(
            [&]() -> std::string
            {
                const std::string sNew = Bytes(nBytes, nSeed);
                // The peak from here on (5: the peak resident size set to the present one).
                std::ofstream("/proc/self/clear_refs") << "5";
                const long nBefore = StatusKiB("VmRSS");
                const Clock::time_point t0 = Clock::now();
                bool bWritten = false;
                if (bSave)
                    bWritten = YOLTWriteFile(sPath.c_str(), sNew.data(), sNew.size());
                else if (const int fd = open(sPath.c_str(), O_WRONLY | O_CLOEXEC); fd >= 0)
                {
                    bWritten = (errno = YOLTWriteAt(fd, sNew.data(), sNew.size(), 0)) == 0 && fsync(fd) == 0;
                    close(fd);
                }
                if (!bWritten)
                    return std::string("not written: ") + std::strerror(errno);
                const double ms = Since(t0);
                return std::to_string(ms) + " " + std::to_string(StatusKiB("VmHWM") - nBefore);
            });
    }
} // namespace

int main(int argc, char **argv)
{
    long nMB = 200;
    int nRuns = 3;
    const int nParsed = yolbench::parseCommandLine(
        argc, argv, "usage: save_bench [--mb N] [--runs N]\n",
        {yolbench::intOption("--mb", nMB, 1, 4096), yolbench::intOption("--runs", nRuns, 1, 21)});
    if (nParsed >= 0)
        return nParsed;
    const size_t nBytes = size_t(nMB) * 1000 * 1000;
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
    const std::string sCp = "cp '" + sSource + "' '" + sCopy + "' && sync";
    std::vector<double> vSave, vCp, vFloor, vMemory;
    for (int i = 0; i < nRuns; ++i)
    {
        sync();
        const Clock::time_point t0 = Clock::now();
        if (std::system(sCp.c_str()) != 0)
        {
            std::fprintf(stderr, "%s failed\n", sCp.c_str());
            return 1;
        }
        vCp.push_back(Since(t0));
        unlink(sCopy.c_str());
        for (const bool bSave : {false, true})
        {
            sync();
            const std::string sResult = TimedWrite(sModel, nBytes, unsigned(2 * i + bSave + 1), bSave);
            double ms = 0, kib = 0;
            if (std::sscanf(sResult.c_str(), "%lf %lf", &ms, &kib) != 2)
            {
                std::fprintf(stderr, "%s\n", sResult.c_str());
                return 1;
            }
            (bSave ? vSave : vFloor).push_back(ms);
            if (bSave)
                vMemory.push_back(kib / 1024);
        }
    }
    const double save = Median(vSave), cp = Median(vCp);
    std::printf("rewrite in place of %ld MB: %.0f ms; cp and sync: %.0f ms; ratio %.2f (goal: 3 at most)\n", nMB, save,
                cp, save / cp);
    std::printf("the bytes written from memory over the file and synced: %.0f ms\n", Median(vFloor));
    // A save that keeps the old bytes writes them once to a copy, synced, before the new ones: at least cp and sync
    // and the write above.
    std::printf("the least a rewrite that keeps the old bytes does (the two above): %.0f ms; ratio %.2f\n",
                cp + Median(vFloor), (cp + Median(vFloor)) / cp);
    std::printf("memory of the save beyond the program's new bytes: %.1f MiB (the new bytes: %.1f MiB)\n",
                Median(vMemory), double(nBytes) / (1 << 20));
    return 0;
}
