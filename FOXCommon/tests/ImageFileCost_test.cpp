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

    // ---- Files that declare 16384 x 16384 pixels (2^28, the most read) and hold a few bytes of them.

    const uint16_t kSide = 16384;

    // A GIF of kSide x kSide with a 4-colour table whose LZW data (code size 2, codes of 3 bits) is vCodes; none
    // at all when vCodes is empty: the file ends after the code size.
    Bytes HugeGIF(const std::vector<unsigned> &vCodes)
    {
        Bytes v = {'G', 'I', 'F', '8', '9', 'a'};
        PutLE(v, kSide, 2);
        PutLE(v, kSide, 2);
        v.insert(v.end(), {0x81, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255});
        v.push_back(0x2C);
        PutLE(v, 0, 4);
        PutLE(v, kSide, 2);
        PutLE(v, kSide, 2);
        v.insert(v.end(), {0, 2});
        if (vCodes.empty())
            return v;
        Bytes vData;
        uint32_t nBits = 0, nCount = 0;
        for (unsigned nCode : vCodes)
            for (nBits |= nCode << nCount, nCount += 3; nCount >= 8; nCount -= 8, nBits >>= 8)
                vData.push_back((unsigned char)nBits);
        if (nCount)
            vData.push_back((unsigned char)nBits);
        v.push_back((unsigned char)vData.size());
        v.insert(v.end(), vData.begin(), vData.end());
        v.insert(v.end(), {0, 0x3B});
        return v;
    }

    uint32_t CRC32(const unsigned char *p, size_t n)
    {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = 0; i < n; ++i)
        {
            c ^= p[i];
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    }

    void PutBE(Bytes &v, uint32_t n)
    {
        for (int i = 3; i >= 0; --i)
            v.push_back((unsigned char)(n >> (8 * i)));
    }

    void PutChunk(Bytes &v, const char *pszType, const Bytes &vData)
    {
        PutBE(v, uint32_t(vData.size()));
        const size_t nStart = v.size();
        v.insert(v.end(), pszType, pszType + 4);
        v.insert(v.end(), vData.begin(), vData.end());
        PutBE(v, CRC32(v.data() + nStart, v.size() - nStart));
    }

    // A PNG of kSide x kSide, 8-bit RGB, whose image data is one stored deflate block of a single filtered row's
    // first bytes: a sound file in every chunk, with almost none of its rows.
    Bytes HugePNG()
    {
        Bytes v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Bytes vHeader;
        PutBE(vHeader, kSide);
        PutBE(vHeader, kSide);
        vHeader.insert(vHeader.end(), {8, 2, 0, 0, 0});
        PutChunk(v, "IHDR", vHeader);
        const Bytes vRaw = {0, 10, 20, 30, 40, 50, 60};
        Bytes vZlib = {0x78, 0x01, 1, (unsigned char)vRaw.size(), 0, (unsigned char)~vRaw.size(), 0xFF};
        vZlib.insert(vZlib.end(), vRaw.begin(), vRaw.end());
        uint32_t a = 1, b = 0;
        for (unsigned char c : vRaw)
            a = (a + c) % 65521, b = (b + a) % 65521;
        PutBE(vZlib, b << 16 | a);
        PutChunk(v, "IDAT", vZlib);
        PutChunk(v, "IEND", {});
        return v;
    }

    // A JPEG from the toolkit's writer whose frame says kSide x kSide, cut after its first scan header; a
    // progressive frame (its first scan then a DC scan) on request.
    Bytes HugeJPEG(bool bProgressive)
    {
        std::vector<FXColor> vPixels(16 * 16, FXRGB(90, 140, 200));
        Bytes v = Saved<SaveJPEG>(vPixels, 16, 16);
        for (size_t i = 2; i + 4 < v.size();)
        {
            const unsigned nMarker = v[i + 1];
            const size_t nLength = size_t(v[i + 2]) << 8 | v[i + 3];
            if (nMarker == 0xC0)
            {
                v[i + 1] = bProgressive ? 0xC2 : 0xC0;
                v[i + 5] = v[i + 7] = kSide >> 8;
                v[i + 6] = v[i + 8] = kSide & 0xFF;
            }
            if (nMarker == 0xDA)
            {
                if (bProgressive)
                    v[i + 2 + nLength - 2] = 0; // spectral selection 0 to 0: the DC coefficients
                v.resize(i + 2 + nLength);
                return v;
            }
            i += 2 + nLength;
        }
        ADD_FAILURE() << "the toolkit's JPEG has no scan";
        return v;
    }

    Bytes WithHeight(Bytes v, size_t nOffset, uint16_t nHeight)
    {
        SetLE(v, nOffset, nHeight, 2);
        return v;
    }

    // Far more than every refused file below needs; far less than the declared image's 1 GiB of pixels.
    const uint64_t kMaxRefusalBytes = uint64_t(8) << 20;

    TEST(ImageFileCostTest, FilesDeclaringFarMorePixelsThanTheirBytesHoldAreRefusedBeforeAllocating)
    {
        const struct
        {
            const char *pszName;
            EImageFormat eFormat;
            Bytes vFile;
            const char *pszReason;
        } cases[] = {
            {"BMP cut after the header", EImageFormat::BMP, MakeBMP(kSide, kSide, 24, 0, 0, {}), "is cut short"},
            {"BMP top-down cut after the header", EImageFormat::BMP, MakeBMP(kSide, -kSide, 24, 0, 0, {}),
             "is cut short"},
            {"BMP run-length, one pixel then the end code", EImageFormat::BMP,
             MakeBMP(kSide, kSide, 8, 1, 2, {1, 1, 0, 1}), "is cut short"},
            {"BMP run-length, rows of one pixel", EImageFormat::BMP,
             MakeBMP(kSide, kSide, 8, 1, 2,
                     []
                     {
                         Bytes v;
                         for (int y = 0; y < 600; ++y)
                             v.insert(v.end(), {1, 1, 0, 0});
                         return v;
                     }()),
             "is cut short"},
            {"GIF one pixel then the end code", EImageFormat::GIF, HugeGIF({4, 1, 5}), "is cut short"},
            {"GIF cut after the header", EImageFormat::GIF, HugeGIF({}), "is cut short"},
            {"TGA cut after the header", EImageFormat::TGA, MakeTGA(2, 24, kSide, kSide, 0, {}), "is cut short"},
            {"TGA run-length, one packet", EImageFormat::TGA, MakeTGA(10, 24, kSide, kSide, 0, {0xFF, 1, 2, 3}),
             "is cut short"},
            {"PCX run-length, one packet", EImageFormat::PCX, MakePCX(8, 3, kSide, kSide, kSide, 1, {0xFF, 7}),
             "is cut short"},
            {"PNG, a row's first bytes", EImageFormat::PNG, HugePNG(), "is cut short"},
            {"JPEG baseline, a scan header then nothing", EImageFormat::JPEG, HugeJPEG(false), "is cut short"},
            {"JPEG progressive, a scan header then nothing", EImageFormat::JPEG, HugeJPEG(true), "is cut short"},
        };
        for (const auto &c : cases)
        {
            const SDecodeCost cost = DecodeInChild(c.vFile, c.eFormat);
            EXPECT_FALSE(cost.bDecoded) << c.pszName;
            EXPECT_EQ(cost.sReason, c.pszReason) << c.pszName;
            EXPECT_LT(cost.nPeakBytes, kMaxRefusalBytes) << c.pszName << " (" << c.vFile.size() << " bytes)";
            EXPECT_EQ(cost.sPrinted, "") << c.pszName;
        }

        // The measure sees a real image's pixels: a flat 2048 x 2048 PNG of a few kilobytes costs its 16 MiB.
        const std::vector<FXColor> vFlat(size_t(2048) * 2048, FXRGB(10, 200, 30));
        const SDecodeCost flat = DecodeInChild(Saved<SavePNG>(vFlat, 2048, 2048), EImageFormat::PNG);
        EXPECT_TRUE(flat.bDecoded) << flat.sReason;
        EXPECT_GE(flat.nPeakBytes, uint64_t(16) << 20);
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
        };
        for (const auto &c : cases)
        {
            const SDecodeCost cost = DecodeInChild(c.vFile, c.eFormat);
            EXPECT_FALSE(cost.bDecoded) << c.pszName;
            EXPECT_EQ(cost.sReason, "is cut short") << c.pszName;
            EXPECT_EQ(cost.sPrinted, "") << c.pszName;
        }
    }
}
