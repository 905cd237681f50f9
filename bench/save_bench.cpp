// A rewrite in place of a large file (200 MB by default; it has two names, so that it is written into itself), of
// bytes the program holds (YOLTWriteFile) and through the output file's stream (as the model writer saves), against
// `cp` of as many bytes and `sync`: the median of the runs of each in milliseconds and their ratio (the goal: 3 at
// most); beside them the least a save from memory does (the same bytes written over the file as a save writes them,
// synced), and the memory each save takes beyond the new bytes the program holds (the peak resident size of the
// saving process less its size before the save, and the shared memory a stream gathered its bytes in). Each save
// runs in a child process of its own. Run from a release build: bench/save_bench [--mb N] [--runs N]; the files go
// to a scratch folder under TMPDIR or /tmp, the copy of the old bytes to the saving user's private folder.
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
    // pieces of 64 KiB, as the model writer saves.
    enum class EWrite
    {
        Floor,
        Save,
        Stream
    };

    // What a stream's save gathered in a memory file (shared memory, not counted in the process's resident size),
    // in KiB.
    long s_nGatheredKiB = 0;

    bool Write(const std::string &sPath, const std::string &sNew, EWrite eWrite)
    {
        if (eWrite == EWrite::Save)
            return YOLTWriteFile(sPath.c_str(), sNew.data(), sNew.size());
        if (eWrite == EWrite::Stream)
        {
            const long nShared = StatusKiB("Shmem", "/proc/meminfo");
            CYOLTOutputFile file;
            if (!file.Open(sPath.c_str()))
                return false;
            // Through a buffer of its own, as the model writer gathers what it writes.
            std::vector<char> vPiece(size_t(64) << 10);
            for (size_t nAt = 0; nAt < sNew.size(); nAt += vPiece.size())
            {
                const size_t n = std::min(vPiece.size(), sNew.size() - nAt);
                std::memcpy(vPiece.data(), sNew.data() + nAt, n);
                if (std::fwrite(vPiece.data(), 1, n, file.File()) != n)
                    return false;
            }
            if (std::fflush(file.File()) != 0)
                return false;
            s_nGatheredKiB = std::max(0L, StatusKiB("Shmem", "/proc/meminfo") - nShared);
            return file.Commit();
        }
        const int fd = open(sPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool bWritten = (errno = YOLTWriteAt(fd, sNew.data(), sNew.size(), 0)) == 0 && fsync(fd) == 0;
        close(fd);
        return bWritten;
    }

    // Writes nBytes of the seed into sPath in a child as eWrite says: "<milliseconds> <KiB beyond the new bytes>",
    // or why not.
    std::string TimedWrite(const std::string &sPath, size_t nBytes, unsigned nSeed, EWrite eWrite)
    {
        return yol_test::RunInChild(
            [&]() -> std::string
            {
                const std::string sNew = Bytes(nBytes, nSeed);
                // The peak from here on (5: the peak resident size set to the present one).
                std::ofstream("/proc/self/clear_refs") << "5";
                const long nBefore = StatusKiB("VmRSS");
                const Clock::time_point t0 = Clock::now();
                if (!Write(sPath, sNew, eWrite))
                    return std::string("not written: ") + std::strerror(errno);
                const double ms = Since(t0);
                return std::to_string(ms) + " " + std::to_string(StatusKiB("VmHWM") - nBefore + s_nGatheredKiB);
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
    std::vector<double> vCp;
    std::vector<double> avTimes[3], avMemory[3];
    const EWrite aeWrites[] = {EWrite::Floor, EWrite::Save, EWrite::Stream};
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
        for (int w = 0; w < 3; ++w)
        {
            sync();
            const std::string sResult = TimedWrite(sModel, nBytes, unsigned(3 * i + w + 1), aeWrites[w]);
            double ms = 0, kib = 0;
            if (std::sscanf(sResult.c_str(), "%lf %lf", &ms, &kib) != 2)
            {
                std::fprintf(stderr, "%s\n", sResult.c_str());
                return 1;
            }
            avTimes[w].push_back(ms);
            avMemory[w].push_back(kib / 1024);
        }
    }
    const double cp = Median(vCp), floor = Median(avTimes[0]);
    const double save = Median(avTimes[1]), stream = Median(avTimes[2]);
    std::printf("cp and sync of %ld MB: %.0f ms\n", nMB, cp);
    std::printf("rewrite in place of the program's bytes: %.0f ms; ratio %.2f (goal: 3 at most)\n", save, save / cp);
    std::printf("rewrite in place through the stream: %.0f ms; ratio %.2f (goal: 3 at most)\n", stream, stream / cp);
    std::printf("the bytes written from memory over the file as a save writes them, synced: %.0f ms\n", floor);
    // A save that keeps the old bytes writes them once to a copy, synced, before the new ones: at least cp and sync
    // and the write above.
    std::printf("the least a rewrite that keeps the old bytes does (cp and sync and the write above): %.0f ms; "
                "ratio %.2f\n",
                cp + floor, (cp + floor) / cp);
    std::printf("memory beyond the program's new bytes (%.1f MiB): %.1f MiB for a save of them, %.1f MiB through "
                "the stream (which gathers the bytes once more)\n",
                double(nBytes) / (1 << 20), Median(avMemory[1]), Median(avMemory[2]));
    return 0;
}
