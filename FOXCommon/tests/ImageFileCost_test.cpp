// What an image file may cost: files whose header declares far more pixels than their bytes hold are refused
// before their pixels are allocated, judged by the peak bytes a child process allocates while decoding them; the
// decoders print nothing while doing so.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer allocator's interface (GCC installs no header for it).
extern "C"
{
    size_t __sanitizer_get_current_allocated_bytes();
    int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                  void (*)(const volatile void *));
}
#endif

#include <gtest/gtest.h>

#include "ImageFile.h"
#include "ImageFileFixture.h"
#include "ImageJPEGWriter.h"
#include "ImageFileHuge.h"
#include "YOLTestScratch.h"

namespace
{
    using namespace image_test;

    // ---- Peak memory of one decoding, in a child process.

#if defined(__SANITIZE_ADDRESS__)
    size_t g_nPeak = 0;

    void OnMalloc(const volatile void *, size_t)
    {
        const size_t nNow = __sanitizer_get_current_allocated_bytes();
        g_nPeak = nNow > g_nPeak ? nNow : g_nPeak;
    }

    void OnFree(const volatile void *)
    {
    }
#endif

    struct SDecodeCost
    {
        bool bDecoded = false;
        std::string sReason;
        uint64_t nPeakBytes = 0; // above what the child held before decoding
        std::string sPrinted;    // what the decoding wrote to the error output
    };

    // Decodes v in a forked child whose error output goes to a file. The peak is the sanitizer allocator's count
    // of live bytes at its highest; without the sanitizer, the growth of the child's peak resident size.
    SDecodeCost DecodeInChild(const Bytes &v, EImageFormat eFormat)
    {
        yol_test::CScratchDir folder;
        const std::string sErrors = folder / "stderr.txt";
        int anPipe[2];
        EXPECT_EQ(::pipe(anPipe), 0);
        std::fflush(nullptr);
        const pid_t nChild = ::fork();
        if (nChild == 0)
        {
            ::close(anPipe[0]);
            std::FILE *pErrors = std::freopen(sErrors.c_str(), "w", stderr);
            uint64_t nBefore = 0, nPeak = 0;
#if defined(__SANITIZE_ADDRESS__)
            nBefore = g_nPeak = __sanitizer_get_current_allocated_bytes();
            __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#else
            struct rusage usage;
            ::getrusage(RUSAGE_SELF, &usage);
            nBefore = uint64_t(usage.ru_maxrss) * 1024;
#endif
            CImagePixels pixels;
            std::string sReason;
            const bool bDecoded = DecodeImage(v.data(), v.size(), eFormat, pixels, sReason);
#if defined(__SANITIZE_ADDRESS__)
            nPeak = g_nPeak;
#else
            ::getrusage(RUSAGE_SELF, &usage);
            nPeak = uint64_t(usage.ru_maxrss) * 1024;
#endif
            const uint64_t nGrowth = nPeak > nBefore ? nPeak - nBefore : 0;
            std::string sOut = std::string(bDecoded ? "1" : "0") + std::to_string(nGrowth) + "\n" + sReason;
            const bool bWritten = ::write(anPipe[1], sOut.data(), sOut.size()) == ssize_t(sOut.size());
            if (pErrors)
                std::fflush(pErrors);
            ::_exit(bWritten ? 0 : 1);
        }
        ::close(anPipe[1]);
        std::string sIn;
        char acBuffer[512];
        for (ssize_t n; (n = ::read(anPipe[0], acBuffer, sizeof(acBuffer))) > 0;)
            sIn.append(acBuffer, size_t(n));
        ::close(anPipe[0]);
        int nStatus = 0;
        EXPECT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the child failed";

        SDecodeCost cost;
        const size_t nLine = sIn.find('\n');
        if (sIn.empty() || nLine == std::string::npos)
            return cost;
        cost.bDecoded = sIn[0] == '1';
        cost.nPeakBytes = std::stoull(sIn.substr(1, nLine - 1));
        cost.sReason = sIn.substr(nLine + 1);
        cost.sPrinted = yol_test::ReadFileBytes(sErrors);
        return cost;
    }

    Bytes WithHeight(Bytes v, size_t nOffset, uint16_t nHeight)
    {
        SetLE(v, nOffset, nHeight, 2);
        return v;
    }

    // Far more than every refused file below needs; far less than the declared images' 256 or 512 MiB of pixels.
    const uint64_t kMaxRefusalBytes = uint64_t(8) << 20;

    TEST(ImageFileCostTest, FilesDeclaringFarMorePixelsThanTheirBytesHoldAreRefusedBeforeAllocating)
    {
        const std::vector<SHugeImageFile> vFiles = HugeImageFiles();
        ASSERT_EQ(vFiles.size(), 13u);
        for (const SHugeImageFile &c : vFiles)
        {
            ASSERT_FALSE(c.vFile.empty()) << c.pszName;
            const SDecodeCost cost = DecodeInChild(c.vFile, c.eFormat);
            EXPECT_FALSE(cost.bDecoded) << c.pszName;
            EXPECT_EQ(cost.sReason, "is cut short") << c.pszName;
            EXPECT_LT(cost.nPeakBytes, kMaxRefusalBytes) << c.pszName << " (" << c.vFile.size() << " bytes)";
            EXPECT_EQ(cost.sPrinted, "") << c.pszName;
        }

        // The measure sees a real image's pixels: a flat 2048 x 2048 PNG of a few kilobytes costs its 16 MiB.
        const std::vector<FXColor> vFlat(size_t(2048) * 2048, FXRGB(10, 200, 30));
        const SDecodeCost flat = DecodeInChild(Saved<SavePNG>(vFlat, 2048, 2048), EImageFormat::PNG);
        EXPECT_TRUE(flat.bDecoded) << flat.sReason;
        EXPECT_GE(flat.nPeakBytes, uint64_t(16) << 20);
    }

    TEST(ImageFileCostTest, RunLengthBMPsCostWhatTheirBytesJustify)
    {
        // The largest, a column of a million pixels, takes 4 MiB.
        const uint64_t kMaxColumnBytes = uint64_t(6) << 20;
        for (const SRunLengthBMP &c : RunLengthBMPs())
        {
            const SDecodeCost cost = DecodeInChild(c.vFile, EImageFormat::BMP);
            EXPECT_EQ(cost.bDecoded, c.bRead) << c.pszName << ": " << cost.sReason;
            if (!c.bRead)
            {
                EXPECT_EQ(cost.sReason, "is cut short") << c.pszName;
            }
            EXPECT_LT(cost.nPeakBytes, kMaxColumnBytes) << c.pszName;
            EXPECT_EQ(cost.sPrinted, "") << c.pszName;
        }
    }

    TEST(ImageFileCostTest, DataThatEndsBeforeTheLastPixelIsRefusedWithoutOutput)
    {
        // Sound small files whose image data stops early, each in its own way.
        Bytes vJPEG = Saved<SaveJPEG>(std::vector<FXColor>(size_t(64) * 64, FXRGB(1, 2, 3)), 64, 64);
        Bytes vJPEGCut(vJPEG.begin(), vJPEG.end() - 40);
        const struct
        {
            const char *pszName;
            EImageFormat eFormat;
            Bytes vFile;
        } cases[] = {
            // The end code after 3 of 9 pixels, in a file that is whole: a 3 x 1 image whose descriptor says 3 x 3.
            {"GIF end code early", EImageFormat::GIF, WithHeight(MakeGIF(3, 1, {1, 2, 3}, false), 13 + 48 + 7, 3)},
            {"JPEG cut inside its scan", EImageFormat::JPEG, vJPEGCut},
            // Image data complete as deflate data, with 2 of 4 rows.
            {"PNG rows missing", EImageFormat::PNG, StoredPNG(4, 4, Bytes(2 * 13, 0))},
        };
        for (const auto &c : cases)
        {
            const SDecodeCost cost = DecodeInChild(c.vFile, c.eFormat);
            EXPECT_FALSE(cost.bDecoded) << c.pszName;
            EXPECT_EQ(cost.sReason, "is cut short") << c.pszName;
            EXPECT_EQ(cost.sPrinted, "") << c.pszName;
        }
    }

    // A flat grey JPEG of nSide x nSide from libjpeg, progressive: its usual scans, or, on request, a scan for each
    // bit of each coefficient (DC, then every AC coefficient alone from bit 10 down to bit 0): valid, 704 scans; or
    // the scans of vOwnScans when given.
    Bytes ProgressiveJPEG(int nSide, bool bEveryBit, std::vector<jpeg_scan_info> vOwnScans = {})
    {
        std::vector<jpeg_scan_info> vScans;
        if (bEveryBit)
        {
            const int kTopBit = 10; // libjpeg's largest point transform at 8 bits
            for (int nBit = kTopBit; nBit >= 0; --nBit)
                vScans.push_back({1, {0}, 0, 0, nBit == kTopBit ? 0 : nBit + 1, nBit});
            for (int k = 1; k < 64; ++k)
                for (int nBit = kTopBit; nBit >= 0; --nBit)
                    vScans.push_back({1, {0}, k, k, nBit == kTopBit ? 0 : nBit + 1, nBit});
        }
        else if (!vOwnScans.empty())
            vScans = vOwnScans;
        return LibjpegEncoded(nSide, nSide, 1, std::vector<JSAMPLE>(size_t(nSide) * nSide, 128),
                              [&](jpeg_compress_struct &info)
                              {
                                  if (!vScans.empty())
                                  {
                                      info.scan_info = vScans.data();
                                      info.num_scans = int(vScans.size());
                                  }
                                  else
                                      jpeg_simple_progression(&info);
                              });
    }

    TEST(ImageFileCostTest, ProgressiveJPEGsWhoseScansCostMoreThanTheirBytesAreRefused)
    {
        // Each of the 704 scans passes over all 65,536 blocks: 46 million visits for some 120 KB.
        const Bytes vEveryBit = ProgressiveJPEG(2048, true);
        CImagePixels pixels;
        std::string sReason;
        EXPECT_FALSE(DecodeImage(vEveryBit.data(), vEveryBit.size(), EImageFormat::JPEG, pixels, sReason));
        EXPECT_EQ(sReason, "cannot be decoded: it holds more scans than its bytes justify") << vEveryBit.size();

        // The usual progression of the same picture decodes.
        const Bytes vUsual = ProgressiveJPEG(2048, false);
        EXPECT_TRUE(DecodeImage(vUsual.data(), vUsual.size(), EImageFormat::JPEG, pixels, sReason)) << sReason;
        EXPECT_EQ(pixels.Width(), 2048);
        EXPECT_EQ(FXREDVAL(pixels.Data()[12345]), 128);
    }

    // The first scan's marker segment and entropy-coded data: from its FF DA up to the next marker.
    std::pair<size_t, size_t> FirstScan(const Bytes &v)
    {
        size_t i = 2;
        while (i + 4 <= v.size() && !(v[i] == 0xFF && v[i + 1] == 0xDA))
            i += 2 + (size_t(v[i + 2]) << 8 | v[i + 3]);
        size_t nEnd = i + 2 + (size_t(v[i + 2]) << 8 | v[i + 3]);
        while (nEnd + 1 < v.size() && !(v[nEnd] == 0xFF && v[nEnd + 1] != 0 && (v[nEnd + 1] & 0xF8) != 0xD0))
            ++nEnd;
        return {i, nEnd};
    }

    TEST(ImageFileCostTest, ProgressiveJPEGsWhoseScansRepeatWhatEarlierScansCodedAreRefused)
    {
        // A DC scan at full precision, then the AC coefficients: libjpeg warns of no repeat of the first scan.
        const std::vector<jpeg_scan_info> vScans = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
        const Bytes vOnce = ProgressiveJPEG(256, false, vScans);
        CImagePixels pixels;
        std::string sReason;
        ASSERT_TRUE(DecodeImage(vOnce.data(), vOnce.size(), EImageFormat::JPEG, pixels, sReason)) << sReason;

        const std::pair<size_t, size_t> scan = FirstScan(vOnce);
        ASSERT_LT(scan.second, vOnce.size());
        Bytes vEightTimes(vOnce.begin(), vOnce.begin() + long(scan.second));
        for (int i = 1; i < 8; ++i)
            vEightTimes.insert(vEightTimes.end(), vOnce.begin() + long(scan.first), vOnce.begin() + long(scan.second));
        vEightTimes.insert(vEightTimes.end(), vOnce.begin() + long(scan.second), vOnce.end());
        EXPECT_FALSE(DecodeImage(vEightTimes.data(), vEightTimes.size(), EImageFormat::JPEG, pixels, sReason));
        EXPECT_EQ(sReason, "cannot be decoded: a scan codes again what an earlier scan coded");
    }
}
