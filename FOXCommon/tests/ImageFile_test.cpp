// Image decoding: pictures from independent encoders and files of common tools (top-down BMP, TGA runs across rows,
// GIF), BMP colour masks, TGA origins, 5- and 16-bit channels, CMYK and the packages' own images come back pixel for
// pixel, also against ImageMagick's reading; GIF interlacing at every small height and its LZW data; JPEG markers
// found as libjpeg finds them; hostile headers and cut files of every format refused with a reason (under the
// sanitizers: no crash, no stray read or write).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fx.h>
#include <FXJPGImage.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "ImageFile.h"
#include "ImageFileFixture.h"
#include "ImageFileHuge.h"
#include "ImageGIFLZW.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    using namespace image_test;

    // A 5 x 3 picture of distinct opaque colours.
    std::vector<FXColor> Picture()
    {
        std::vector<FXColor> v;
        for (int i = 0; i < 15; ++i)
            v.push_back(FXRGB(17 * i, 255 - 13 * i, (37 * i) & 255));
        return v;
    }

    TEST(ImageFileTest, FilesOfIndependentWritersDecodePixelForPixel)
    {
        const std::vector<FXColor> vPicture = Picture();
        // BMP 24 bits, bottom row first with rows padded to 4 bytes; TGA 32 bits top-left; PCX 8 bits in 3
        // planes, raw.
        Bytes vBMPRows, vTGA, vPCX;
        for (int y = 2; y >= 0; --y)
        {
            for (int x = 0; x < 5; ++x)
            {
                const FXColor c = vPicture[size_t(y) * 5 + x];
                vBMPRows.insert(vBMPRows.end(), {FXBLUEVAL(c), FXGREENVAL(c), FXREDVAL(c)});
            }
            vBMPRows.push_back(0);
        }
        for (FXColor c : vPicture)
            vTGA.insert(vTGA.end(), {FXBLUEVAL(c), FXGREENVAL(c), FXREDVAL(c), 255});
        for (int y = 0; y < 3; ++y)
            for (int nChannel = 0; nChannel < 3; ++nChannel)
            {
                for (int x = 0; x < 5; ++x)
                {
                    const FXColor c = vPicture[size_t(y) * 5 + x];
                    vPCX.push_back(nChannel == 0 ? FXREDVAL(c) : nChannel == 1 ? FXGREENVAL(c) : FXBLUEVAL(c));
                }
                vPCX.push_back(0); // 6 bytes per line
            }
        // JPEG is lossy: a flat colour comes back within a few steps.
        const std::vector<FXColor> vFlat(15, FXRGB(200, 40, 90));
        const struct
        {
            const char *pszName;
            EImageFormat eFormat;
            Bytes vFile;
            const std::vector<FXColor> &vExpected;
            int nTolerance;
        } cases[] = {
            {"BMP", EImageFormat::BMP, MakeBMP(5, 3, 24, 0, 0, vBMPRows), vPicture, 0},
            {"TGA", EImageFormat::TGA, MakeTGA(2, 32, 5, 3, 0, vTGA), vPicture, 0},
            {"PCX", EImageFormat::PCX, MakePCX(8, 3, 5, 3, 6, 0, vPCX), vPicture, 0},
            {"PNG", EImageFormat::PNG, Saved<SavePNG>(vPicture, 5, 3), vPicture, 0},
            {"JPEG", EImageFormat::JPEG, Saved<SaveJPEG>(vFlat, 5, 3), vFlat, 4},
        };
        for (const auto &c : cases)
        {
            std::string sReason;
            const std::vector<FXColor> vGot = Decoded(c.vFile, c.eFormat, sReason);
            ASSERT_EQ(vGot.size(), c.vExpected.size()) << c.pszName << ": " << sReason;
            for (size_t i = 0; i < vGot.size(); ++i)
            {
                const FXColor e = c.vExpected[i];
                EXPECT_NEAR(FXREDVAL(vGot[i]), FXREDVAL(e), c.nTolerance) << c.pszName << " " << i;
                EXPECT_NEAR(FXGREENVAL(vGot[i]), FXGREENVAL(e), c.nTolerance) << c.pszName << " " << i;
                EXPECT_NEAR(FXBLUEVAL(vGot[i]), FXBLUEVAL(e), c.nTolerance) << c.pszName << " " << i;
                EXPECT_EQ(FXALPHAVAL(vGot[i]), 255) << c.pszName << " " << i;
            }
        }
    }

    TEST(ImageFileTest, GIFRowsLandInPlaceInterlacedOrNotAtEveryHeight)
    {
        // Heights under 5 are those whose interlace passes start below the last row.
        for (uint16_t nHeight = 1; nHeight <= 9; ++nHeight)
            for (bool bInterlaced : {false, true})
            {
                std::vector<int> vIndexes;
                for (int i = 0; i < 3 * nHeight; ++i)
                    vIndexes.push_back(1 + i % 15);
                std::string sReason;
                const std::vector<FXColor> vGot =
                    Decoded(MakeGIF(3, nHeight, vIndexes, bInterlaced), EImageFormat::GIF, sReason);
                ASSERT_EQ(vGot.size(), vIndexes.size()) << nHeight << " " << bInterlaced << ": " << sReason;
                for (size_t i = 0; i < vGot.size(); ++i)
                {
                    const int n = vIndexes[i];
                    EXPECT_EQ(vGot[i] & 0xFFFFFF, FXRGB(16 * n, 255 - 16 * n, n) & 0xFFFFFF)
                        << "height " << nHeight << (bInterlaced ? " interlaced" : "") << ", pixel " << i;
                }
            }
        // A single pixel too.
        std::string sReason;
        EXPECT_EQ(Decoded(MakeGIF(1, 1, {7}, false), EImageFormat::GIF, sReason).size(), 1u) << sReason;
    }

    TEST(ImageFileTest, BMPRunsPaddedPastTheRowDecodeAndRunsBeyondAreRefused)
    {
        // 3 x 2, 8 bits, RLE8: each row a run of 3 and a padding run of 1 past the width.
        const Bytes vPadded = {3, 1, 1, 2, 0, 0, 3, 2, 1, 1, 0, 0, 0, 1};
        std::string sReason;
        const std::vector<FXColor> vGot = Decoded(MakeBMP(3, 2, 8, 1, 4, vPadded), EImageFormat::BMP, sReason);
        ASSERT_EQ(vGot.size(), 6u) << sReason;
        // Palette entry i is (0x30, 0x20, 0x10) x (i + 1) as B, G, R; the top row is the file's second.
        EXPECT_EQ(vGot[0], FXRGB(0x30, 0x60, 0x90));
        EXPECT_EQ(vGot[2], FXRGB(0x30, 0x60, 0x90));
        EXPECT_EQ(vGot[3], FXRGB(0x20, 0x40, 0x60));
        // Runs that pass the row by more than one run's padding write past the decoder's buffer.
        Bytes vFar;
        for (int i = 0; i < 3; ++i)
            vFar.insert(vFar.end(), {255, 1});
        vFar.insert(vFar.end(), {0, 1});
        EXPECT_TRUE(Decoded(MakeBMP(3, 2, 8, 1, 4, vFar), EImageFormat::BMP, sReason).empty());
        EXPECT_EQ(sReason, "has run-length data that runs past the image");
    }

    TEST(ImageFileTest, BMPRunsThatPassOverPixelsLeaveThemTransparentBlack)
    {
        // 4 x 3, RLE8, from the bottom row: two pixels of colour 1 and an end of line; a delta to column 1 of the
        // top row; one pixel of colour 2 and the end of the bitmap.
        const Bytes vRuns = {2, 1, 0, 0, 0, 2, 1, 1, 1, 2, 0, 1};
        std::string sReason;
        const std::vector<FXColor> vGot = Decoded(MakeBMP(4, 3, 8, 1, 4, vRuns), EImageFormat::BMP, sReason);
        const FXColor c1 = FXRGB(0x20, 0x40, 0x60), c2 = FXRGB(0x30, 0x60, 0x90), o = 0;
        EXPECT_EQ(vGot, (std::vector<FXColor>{o, c2, o, o, o, o, o, o, c1, c1, o, o})) << sReason;
    }

    // GIF LZW data for vIndexes with initial code size nCodeSize, in sub-blocks: a clear code, then codes as a
    // common encoder writes them, the table left full once it is (a deferred clear), and the end code.
    Bytes GIFLZWData(const std::vector<int> &vIndexes, unsigned nCodeSize)
    {
        const unsigned nClear = 1u << nCodeSize;
        std::vector<unsigned> vCodes = {nClear};
        std::map<std::vector<int>, unsigned> table;
        unsigned nNext = nClear + 2;
        std::vector<int> w;
        auto codeOf = [&](const std::vector<int> &s) { return s.size() == 1 ? unsigned(s[0]) : table.at(s); };
        for (int c : vIndexes)
        {
            std::vector<int> wc = w;
            wc.push_back(c);
            if (w.empty() || wc.size() == 1 || table.count(wc))
            {
                w = wc;
                continue;
            }
            vCodes.push_back(codeOf(w));
            if (nNext < 4096)
                table[wc] = nNext++;
            w = {c};
        }
        vCodes.push_back(codeOf(w));
        vCodes.push_back(nClear + 1);
        // Code m after the clear is as wide as the reader's next free code then needs.
        Bytes vData;
        uint32_t nBits = 0, nHeld = 0;
        for (size_t m = 0; m < vCodes.size(); ++m)
        {
            unsigned nWidth = nCodeSize + 1;
            if (m >= 2)
                while (nWidth < 12 && std::min<size_t>(nClear + m, 4096) >= (size_t(1) << nWidth))
                    ++nWidth;
            for (nBits |= vCodes[m] << nHeld, nHeld += nWidth; nHeld >= 8; nHeld -= 8, nBits >>= 8)
                vData.push_back((unsigned char)nBits);
        }
        if (nHeld)
            vData.push_back((unsigned char)nBits);
        Bytes v;
        for (size_t i = 0; i < vData.size(); i += 255)
        {
            const size_t n = std::min<size_t>(255, vData.size() - i);
            v.push_back((unsigned char)n);
            v.insert(v.end(), vData.begin() + long(i), vData.begin() + long(i + n));
        }
        v.push_back(0);
        return v;
    }

    TEST(ImageFileTest, GIFLZWDataIsReadAsWrittenOrRefusedWithItsReason)
    {
        // 60000 indexes of 4 colours in runs and patterns: long strings, the next-free-code case, a full table.
        std::vector<int> vIndexes;
        for (int i = 0; vIndexes.size() < 60000; ++i)
            for (int k = 0; k < 1 + i % 23; ++k)
                vIndexes.push_back((i * 7 + (k % 3 == 0 ? k : 0)) % 4);
        vIndexes.resize(60000);
        const Bytes vData = GIFLZWData(vIndexes, 2);
        std::vector<unsigned char> vOut(vIndexes.size());
        unsigned nPast = 0;
        ASSERT_EQ(DecodeGIFLZW(vData.data(), vData.size(), 0, 2, 4, vOut.size(), vOut.data(), nPast),
                  EGIFLZW::Complete);
        EXPECT_TRUE(std::equal(vOut.begin(), vOut.end(), vIndexes.begin()));
        EXPECT_EQ(DecodeGIFLZW(vData.data(), vData.size(), 0, 2, 4, vOut.size(), nullptr, nPast), EGIFLZW::Complete);

        // The same data asked for one pixel more ends at its end code; cut anywhere, at its end.
        EXPECT_EQ(DecodeGIFLZW(vData.data(), vData.size(), 0, 2, 4, vOut.size() + 1, nullptr, nPast),
                  EGIFLZW::CutShort);
        EXPECT_EQ(DecodeGIFLZW(vData.data(), vData.size() / 2, 0, 2, 4, vOut.size(), nullptr, nPast),
                  EGIFLZW::CutShort);
        // Against a table of 3 colours the first index 3 stops the decoding, counted or not.
        for (unsigned char *pOut : {vOut.data(), static_cast<unsigned char *>(nullptr)})
        {
            nPast = 0;
            EXPECT_EQ(DecodeGIFLZW(vData.data(), vData.size(), 0, 2, 3, vOut.size(), pOut, nPast), EGIFLZW::PastTable);
            EXPECT_EQ(nPast, 3u);
        }
        // Codes of 9 bits (code size 8): a code past the next free one, a clear code followed by a code that is
        // no colour.
        const Bytes vPastFree = {4, 0x00, 0x03, 0xB0, 0x04, 0}; // clear 256, 1, 300
        const Bytes vClearThenTable = {3, 0x00, 0x05, 0x02, 0}; // clear 256, 258
        EXPECT_EQ(DecodeGIFLZW(vPastFree.data(), vPastFree.size(), 0, 8, 256, 10, nullptr, nPast), EGIFLZW::Damaged);
        EXPECT_EQ(DecodeGIFLZW(vClearThenTable.data(), vClearThenTable.size(), 0, 8, 256, 10, nullptr, nPast),
                  EGIFLZW::Damaged);
    }

    // ImageMagick's reading of a file as RGBA colours, turned the way its header says (ImageMagick keeps the rows of a
    // TGA stored from the bottom in their order otherwise), or empty when it cannot read it.
    std::vector<FXColor> ReadWithImageMagick(const yol_test::CScratchDir &folder, const std::string &sFile)
    {
        const std::string sRaw = folder / "magick.rgba";
        const yol_test::SRun run =
            yol_test::RunProgram("/usr/bin/convert", {sFile, "-auto-orient", "-depth", "8", "rgba:" + sRaw},
                                 {"", {{"HOME", folder.Path()}}, ""});
        if (run.nStatus != 0)
            return {};
        const std::string sBytes = yol_test::ReadFileBytes(sRaw);
        std::vector<FXColor> v(sBytes.size() / 4);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = FXRGBA((unsigned char)sBytes[4 * i], (unsigned char)sBytes[4 * i + 1],
                          (unsigned char)sBytes[4 * i + 2], (unsigned char)sBytes[4 * i + 3]);
        return v;
    }

    // 64 x 48 colours of a gradient with a few sharp edges; opaque.
    std::vector<FXColor> Gradient(FXint nWidth, FXint nHeight)
    {
        std::vector<FXColor> v;
        for (FXint y = 0; y < nHeight; ++y)
            for (FXint x = 0; x < nWidth; ++x)
                v.push_back(FXRGB(4 * x, 5 * y, (x / 8 + y / 8) % 2 ? 200 : 30));
        return v;
    }

    // The comparisons with ImageMagick's reading: skipped without its convert; a scratch folder and the size of the
    // test pictures.
    class ImageMagickTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (::access("/usr/bin/convert", X_OK) != 0)
                GTEST_SKIP() << "ImageMagick's convert is not installed";
        }

        // The file written to the folder as pszName, read here (vGot, or sReason) and by ImageMagick (vMagick).
        void ReadBoth(const char *pszName, EImageFormat eFormat, const Bytes &vFile, std::vector<FXColor> &vGot,
                      std::vector<FXColor> &vMagick, std::string &sReason)
        {
            const std::string sPath = folder / pszName;
            ASSERT_TRUE(yol_test::WriteFileBytes(sPath, std::string(vFile.begin(), vFile.end())));
            vGot = Decoded(vFile, eFormat, sReason);
            vMagick = ReadWithImageMagick(folder, sPath);
        }

        yol_test::CScratchDir folder;
        const FXint w = 64, h = 48;
    };

    TEST_F(ImageMagickTest, ValidFilesOfCommonToolsDecodeAsImageMagickReadsThem)
    {
        const std::vector<FXColor> vPicture = Gradient(w, h);

        // A top-down BMP (negative height), 24 bits: the first row stored is the top row.
        Bytes vTopDownRows;
        for (FXint y = 0; y < h; ++y)
            for (FXint x = 0; x < w; ++x)
            {
                const FXColor c = vPicture[size_t(y) * w + x];
                vTopDownRows.insert(vTopDownRows.end(), {FXBLUEVAL(c), FXGREENVAL(c), FXREDVAL(c)});
            }
        // Run-length TGAs whose packets run across rows: runs of 7 and raw packets of 5 pixels in turn, 24 bits,
        // stored from the top and from the bottom.
        auto tgaRuns = [&](bool bTopFirst)
        {
            Bytes v;
            std::vector<FXColor> vStored;
            for (FXint y = 0; y < h; ++y)
                for (FXint x = 0; x < w; ++x)
                    vStored.push_back(vPicture[size_t(bTopFirst ? y : h - 1 - y) * w + x]);
            for (size_t i = 0, nPacket = 0; i < vStored.size(); ++nPacket)
            {
                const bool bRun = nPacket % 2 == 0;
                const size_t n = std::min<size_t>(bRun ? 7 : 5, vStored.size() - i);
                v.push_back((unsigned char)(bRun ? 0x80 | (n - 1) : n - 1));
                for (size_t k = 0; k < (bRun ? 1 : n); ++k)
                {
                    const FXColor c = vStored[i + k];
                    v.insert(v.end(), {FXBLUEVAL(c), FXGREENVAL(c), FXREDVAL(c)});
                }
                if (bRun)
                    std::fill(vStored.begin() + long(i) + 1, vStored.begin() + long(i + n), vStored[i]);
                i += n;
            }
            Bytes vFile = MakeTGA(10, 24, w, h, 0, v);
            vFile[17] = bTopFirst ? 0x20 : 0;
            return vFile;
        };
        const struct
        {
            const char *pszName;
            EImageFormat eFormat;
            Bytes vFile;
        } cases[] = {
            {"topdown.bmp", EImageFormat::BMP, MakeBMP(w, -h, 24, 0, 0, vTopDownRows)},
            {"runs_top.tga", EImageFormat::TGA, tgaRuns(true)},
            {"runs_bottom.tga", EImageFormat::TGA, tgaRuns(false)},
        };
        for (const auto &c : cases)
        {
            std::vector<FXColor> vGot, vMagick;
            std::string sReason;
            ReadBoth(c.pszName, c.eFormat, c.vFile, vGot, vMagick, sReason);
            ASSERT_EQ(vGot.size(), vPicture.size()) << c.pszName << ": " << sReason;
            ASSERT_EQ(vMagick.size(), vPicture.size()) << c.pszName;
            // The runs repeat their first pixel: compare against ImageMagick's reading, and the BMP against the
            // picture too.
            for (size_t i = 0; i < vGot.size(); ++i)
                ASSERT_EQ(vGot[i], vMagick[i]) << c.pszName << " pixel " << i;
            if (c.eFormat == EImageFormat::BMP)
            {
                EXPECT_EQ(vGot, vPicture);
            }
        }

        // GIFs written by ImageMagick (a 256-colour photograph-like picture, plain and interlaced): the LZW reader
        // against ImageMagick's.
        std::string sRaw;
        for (FXColor c : vPicture)
            sRaw += {char(FXREDVAL(c)), char(FXGREENVAL(c)), char(FXBLUEVAL(c))};
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "picture.rgb", sRaw));
        for (const char *pszInterlace : {"None", "GIF"})
        {
            const std::string sGIF = folder / (std::string("picture_") + pszInterlace + ".gif");
            const yol_test::SRun run = yol_test::RunProgram(
                "/usr/bin/convert",
                {"-size", "64x48", "-depth", "8", "rgb:" + (folder / "picture.rgb"), "-interlace", pszInterlace, sGIF},
                {"", {{"HOME", folder.Path()}}, ""});
            ASSERT_EQ(run.nStatus, 0) << run.sErr;
            const std::string sBytes = yol_test::ReadFileBytes(sGIF);
            std::string sReason;
            const std::vector<FXColor> vGot = Decoded(Bytes(sBytes.begin(), sBytes.end()), EImageFormat::GIF, sReason);
            const std::vector<FXColor> vMagick = ReadWithImageMagick(folder, sGIF);
            ASSERT_EQ(vGot.size(), vPicture.size()) << pszInterlace << ": " << sReason;
            ASSERT_EQ(vGot, vMagick) << pszInterlace;
        }
    }

    // ImageMagick's program, a private HOME for it.
    yol_test::SRun RunConvert(const yol_test::CScratchDir &folder, const std::vector<std::string> &vArgs)
    {
        return yol_test::RunProgram("/usr/bin/convert", vArgs, {"", {{"HOME", folder.Path()}}, ""});
    }

    // The picture's pixels in the order a TGA stores them: rows from the top or the bottom, each from the left or
    // the right.
    std::vector<FXColor> StoredOrder(const std::vector<FXColor> &vPicture, FXint w, FXint h, bool bTop, bool bRight)
    {
        std::vector<FXColor> v;
        for (FXint r = 0; r < h; ++r)
            for (FXint c = 0; c < w; ++c)
                v.push_back(vPicture[size_t(bTop ? r : h - 1 - r) * w + size_t(bRight ? w - 1 - c : c)]);
        return v;
    }

    // A 24-bit TGA of these stored pixels, raw or in packets of runs of 7 and raw stretches of 5 that run across
    // rows (a run repeats its first pixel), with the descriptor's origin bits.
    Bytes TGAOf(const std::vector<FXColor> &vStored, FXint w, FXint h, bool bTop, bool bRight, bool bRuns)
    {
        Bytes v;
        for (size_t i = 0, nPacket = 0; i < vStored.size(); ++nPacket)
        {
            const bool bRun = bRuns && nPacket % 2 == 0;
            const size_t n = bRuns ? std::min<size_t>(bRun ? 7 : 5, vStored.size() - i) : 1;
            if (bRuns)
                v.push_back((unsigned char)(bRun ? 0x80 | (n - 1) : n - 1));
            for (size_t k = 0; k < (bRun ? 1 : n); ++k)
            {
                const FXColor c = vStored[i + k];
                v.insert(v.end(), {FXBLUEVAL(c), FXGREENVAL(c), FXREDVAL(c)});
            }
            i += n;
        }
        Bytes vFile = MakeTGA(bRuns ? 10 : 2, 24, uint16_t(w), uint16_t(h), 0, v);
        vFile[17] = (unsigned char)((bTop ? 0x20 : 0) | (bRight ? 0x10 : 0));
        return vFile;
    }

    TEST_F(ImageMagickTest, MasksOriginsAndChannelsOfEveryWidthDecodeAsImageMagickReadsThem)
    {
        // The gradient, with an alpha of its own: every level, and a checker of 0 and 255 for one-bit alpha.
        std::vector<FXColor> vPicture = Gradient(w, h), vChecker = vPicture;
        for (FXint y = 0; y < h; ++y)
            for (FXint x = 0; x < w; ++x)
            {
                const size_t i = size_t(y) * w + x;
                vPicture[i] = (vPicture[i] & 0xFFFFFF) | FXColor((x * 4 + y) & 255) << 24;
                vChecker[i] = (vChecker[i] & 0xFFFFFF) | ((x / 4 + y / 4) % 2 ? 0xFF000000u : 0);
            }
        std::string sRGBA, sChecker;
        for (size_t i = 0; i < vPicture.size(); ++i)
        {
            sRGBA.append(reinterpret_cast<const char *>(&vPicture[i]), 4);
            sChecker.append(reinterpret_cast<const char *>(&vChecker[i]), 4);
        }
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "picture.rgba", sRGBA));
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "checker.rgba", sChecker));
        // Every 16-bit level of grey, red and green in turn, blue and alpha mirrored.
        std::string s16;
        for (uint32_t v = 0; v < 65536; ++v)
            for (uint32_t n : {v, (v * 7) & 0xFFFF, 65535 - v, v})
                s16 += {char(n >> 8), char(n & 255)};
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "levels.rgba", s16));
        // A file ImageMagick writes from a raw source with options.
        auto written =
            [&](const std::vector<std::string> &vFrom, const std::vector<std::string> &vOptions, const char *pszName)
        {
            std::vector<std::string> vArgs = vFrom;
            vArgs.insert(vArgs.end(), vOptions.begin(), vOptions.end());
            vArgs.push_back(folder / pszName);
            const yol_test::SRun run = RunConvert(folder, vArgs);
            EXPECT_EQ(run.nStatus, 0) << run.sErr;
            const std::string sBytes = yol_test::ReadFileBytes(folder / pszName);
            return Bytes(sBytes.begin(), sBytes.end());
        };
        const std::vector<std::string> vPictureRGBA = {"-size", "64x48", "-depth", "8",
                                                       "rgba:" + (folder / "picture.rgba")};
        const std::vector<std::string> vCheckerRGBA = {"-size", "64x48", "-depth", "8",
                                                       "rgba:" + (folder / "checker.rgba")};
        const std::vector<std::string> vLevels = {
            "-size", "256x256", "-depth", "16", "-endian", "MSB", "rgba:" + (folder / "levels.rgba")};
        // 32-bit masks in the order R, G, B, A of the bytes, as no writer of ImageMagick's puts them.
        Bytes vRGBAPixels;
        for (FXint y = h - 1; y >= 0; --y)
            for (FXint x = 0; x < w; ++x)
            {
                const FXColor c = vPicture[size_t(y) * w + x];
                vRGBAPixels.insert(vRGBAPixels.end(), {FXREDVAL(c), FXGREENVAL(c), FXBLUEVAL(c), FXALPHAVAL(c)});
            }
        const uint32_t anRGBA[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000u};
        // 32 bits without masks, B, G, R and a fourth byte: the alpha, or 0 in every pixel, as many writers leave it.
        Bytes vBGRAPixels, vBGR0Pixels;
        for (size_t i = 0; i < vRGBAPixels.size(); i += 4)
        {
            vBGRAPixels.insert(vBGRAPixels.end(),
                               {vRGBAPixels[i + 2], vRGBAPixels[i + 1], vRGBAPixels[i], vRGBAPixels[i + 3]});
            vBGR0Pixels.insert(vBGR0Pixels.end(), {vRGBAPixels[i + 2], vRGBAPixels[i + 1], vRGBAPixels[i], 0});
        }
        // A channel without a mask reads as 0.
        const uint32_t anNoGreen[4] = {0xFF, 0, 0xFF0000, 0xFF000000u};
        // 15- and 16-bit TGA pixels of every 5-bit level, the top bit an alpha where the descriptor says so.
        Bytes v16;
        for (FXint y = 0; y < h; ++y)
            for (FXint x = 0; x < w; ++x)
                PutLE(v16, uint32_t(x % 32 << 10 | (x + y) % 32 << 5 | y % 32 | ((x + y) % 3 ? 0x8000 : 0)), 2);
        Bytes vTGA15 = MakeTGA(2, 15, uint16_t(w), uint16_t(h), 0, v16), vTGA16 = vTGA15;
        vTGA16[16] = 16;
        vTGA16[17] = 0x21; // one alpha bit
        // A colour map of 16-bit entries, every 5-bit level of red, green and blue in turn.
        Bytes vMapped = {0, 1, 1, 0, 0, 96, 0, 16, 0, 0, 0, 0, 8, 0, 12, 0, 8, 0x20};
        for (unsigned i = 0; i < 96; ++i)
            PutLE(vMapped, (i % 32) << (10 - 5 * (i / 32)), 2);
        for (unsigned i = 0; i < 96; ++i)
            vMapped.push_back((unsigned char)i);

        const struct
        {
            const char *pszName;
            EImageFormat eFormat;
            Bytes vFile;
        } cases[] = {
            {"rgb565.bmp", EImageFormat::BMP, written(vPictureRGBA, {"-define", "bmp:subtype=RGB565"}, "rgb565.bmp")},
            {"rgb555.bmp", EImageFormat::BMP, written(vPictureRGBA, {"-define", "bmp:subtype=RGB555"}, "rgb555.bmp")},
            {"argb8888.bmp", EImageFormat::BMP, written(vPictureRGBA, {}, "argb8888.bmp")},
            {"rgba_masks.bmp", EImageFormat::BMP, MakeMaskedBMP(w, h, 32, anRGBA, true, vRGBAPixels)},
            {"rgba_masks_40.bmp", EImageFormat::BMP, MakeMaskedBMP(w, h, 32, anRGBA, false, vRGBAPixels)},
            {"no_green_mask.bmp", EImageFormat::BMP, MakeMaskedBMP(w, h, 32, anNoGreen, true, vRGBAPixels)},
            {"bgra.bmp", EImageFormat::BMP, MakeBMP(w, h, 32, 0, 0, vBGRAPixels)},
            {"bgr0.bmp", EImageFormat::BMP, MakeBMP(w, h, 32, 0, 0, vBGR0Pixels)},
            {"argb1555.bmp", EImageFormat::BMP,
             written(vCheckerRGBA, {"-define", "bmp:subtype=ARGB1555"}, "argb1555.bmp")},
            {"right_bottom.tga", EImageFormat::TGA,
             TGAOf(StoredOrder(vPicture, w, h, false, true), w, h, false, true, false)},
            {"right_top.tga", EImageFormat::TGA,
             TGAOf(StoredOrder(vPicture, w, h, true, true), w, h, true, true, false)},
            {"right_bottom_runs.tga", EImageFormat::TGA,
             TGAOf(StoredOrder(vPicture, w, h, false, true), w, h, false, true, true)},
            {"right_top_runs.tga", EImageFormat::TGA,
             TGAOf(StoredOrder(vPicture, w, h, true, true), w, h, true, true, true)},
            {"rgb15.tga", EImageFormat::TGA, vTGA15},
            {"argb16.tga", EImageFormat::TGA, vTGA16},
            {"map16.tga", EImageFormat::TGA, vMapped},
            {"rgba16.png", EImageFormat::PNG, written(vLevels, {}, "rgba16.png")},
            {"rgba16_interlaced.png", EImageFormat::PNG,
             written(vLevels, {"-interlace", "PNG"}, "rgba16_interlaced.png")},
            {"grey16.png", EImageFormat::PNG, written(vLevels, {"-colorspace", "Gray", "-alpha", "off"}, "grey16.png")},
            {"cmyk.jpg", EImageFormat::JPEG,
             written(vPictureRGBA, {"-alpha", "off", "-colorspace", "CMYK"}, "cmyk.jpg")},
        };
        for (const auto &c : cases)
        {
            std::vector<FXColor> vGot, vMagick;
            std::string sReason;
            ReadBoth(c.pszName, c.eFormat, c.vFile, vGot, vMagick, sReason);
            ASSERT_FALSE(vGot.empty()) << c.pszName << ": " << sReason;
            ASSERT_EQ(vGot.size(), vMagick.size()) << c.pszName;
            for (size_t i = 0; i < vGot.size(); ++i)
            {
                // ImageMagick reads a one-bit alpha of 1 as 128: the alpha is the picture's, 0 or 255.
                if (std::string(c.pszName) == "argb1555.bmp")
                {
                    ASSERT_EQ(vGot[i] & 0xFFFFFF, vMagick[i] & 0xFFFFFF) << c.pszName << " pixel " << i;
                    ASSERT_EQ(FXALPHAVAL(vGot[i]), FXALPHAVAL(vChecker[i])) << c.pszName << " pixel " << i;
                    continue;
                }
                ASSERT_EQ(vGot[i], vMagick[i]) << c.pszName << " pixel " << i;
            }
        }
    }

    // The image files of the packages the tests install (ImageFormatOfExtension's extensions, at most 512 KiB), in
    // path order, at most nPerExtension of each extension, spread over its files.
    std::vector<std::string> PackagedImages(size_t nPerExtension)
    {
        namespace fs = std::filesystem;
        std::map<std::string, std::vector<std::string>> byExtension;
        for (const char *pszRoot : {"/usr/share/assimp/models", "/usr/share/doc/opencv-doc", "/usr/share/glmark2"})
        {
            std::error_code error;
            for (fs::recursive_directory_iterator it(pszRoot, error), end; !error && it != end; it.increment(error))
            {
                EImageFormat eFormat;
                const std::string sExtension = it->path().extension().string();
                if (it->is_regular_file(error) && it->file_size(error) <= (uintmax_t(1) << 19) &&
                    sExtension.size() > 1 && ImageFormatOfExtension(sExtension.substr(1).c_str(), eFormat))
                    byExtension[FXString(sExtension.c_str()).lower().text()].push_back(it->path().string());
            }
        }
        std::vector<std::string> vChosen;
        for (auto &entry : byExtension)
        {
            std::vector<std::string> &vFiles = entry.second;
            std::sort(vFiles.begin(), vFiles.end());
            const size_t nTaken = std::min(nPerExtension, vFiles.size());
            for (size_t i = 0; i < nTaken; ++i)
                vChosen.push_back(vFiles[i * vFiles.size() / nTaken]);
        }
        return vChosen;
    }

    TEST_F(ImageMagickTest, ThePackagesImagesDecodeAsImageMagickReadsThem)
    {
        const std::vector<std::string> vFiles = PackagedImages(10);
        ASSERT_GE(vFiles.size(), 30u) << "the images of assimp-testmodels, opencv-doc and glmark2-data are missing";
        size_t nCompared = 0;
        for (const std::string &sFile : vFiles)
        {
            // The first frame of a GIF, as read.
            const std::vector<FXColor> vMagick = ReadWithImageMagick(folder, sFile + "[0]");
            CImagePixels pixels;
            std::string sReason;
            const bool bRead = ReadImageFile(sFile.c_str(), pixels, sReason);
            // A file of another format than its name says is refused by name; ImageMagick reads it by its bytes.
            if (vMagick.empty() || (!bRead && sReason.compare(0, 8, "is not a") == 0))
                continue;
            ASSERT_TRUE(bRead) << sFile << ": " << sReason;
            ASSERT_EQ(size_t(pixels.Width()) * pixels.Height(), vMagick.size()) << sFile;
            ASSERT_TRUE(std::equal(vMagick.begin(), vMagick.end(), pixels.Data())) << sFile;
            ++nCompared;
        }
        EXPECT_GE(nCompared, 30u);
    }

    struct SHostile
    {
        const char *pszName;
        EImageFormat eFormat;
        Bytes vFile;
        const char *pszReason; // a part of the reason
    };

    Bytes WithLE(Bytes v, size_t nOffset, uint32_t n, int nBytes)
    {
        SetLE(v, nOffset, n, nBytes);
        return v;
    }

    Bytes WithBE(Bytes v, size_t nOffset, uint32_t n, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
            v[nOffset + i] = (unsigned char)(n >> (8 * (nBytes - 1 - i)));
        return v;
    }

    // The offset of the JPEG frame header's height field.
    size_t JPEGHeightOffset(const Bytes &v)
    {
        for (size_t i = 2; i + 4 < v.size();)
        {
            const unsigned nMarker = v[i + 1];
            if (nMarker >= 0xC0 && nMarker <= 0xC2)
                return i + 5;
            i += 2 + (size_t(v[i + 2]) << 8 | v[i + 3]);
        }
        return 0;
    }

    // The offset of the FF of the first marker segment nMarker before the first scan, or 0.
    size_t JPEGSegment(const Bytes &v, unsigned nMarker)
    {
        for (size_t i = 2; i + 4 <= v.size() && v[i + 1] != 0xDA;)
        {
            if (v[i + 1] == nMarker)
                return i;
            i += 2 + (size_t(v[i + 2]) << 8 | v[i + 3]);
        }
        return 0;
    }

    Bytes Spliced(const Bytes &v, size_t nAt, size_t nRemoved, const Bytes &vInserted)
    {
        Bytes vOut(v.begin(), v.begin() + long(nAt));
        vOut.insert(vOut.end(), vInserted.begin(), vInserted.end());
        vOut.insert(vOut.end(), v.begin() + long(nAt + nRemoved), v.end());
        return vOut;
    }

    TEST(ImageFileTest, JPEGMarkersAreFoundAsLibjpegFindsThemAndItsFailuresAreSaidInWords)
    {
        const Bytes vJPEG = Saved<SaveJPEG>(Picture(), 5, 3);
        std::string sReason;
        const std::vector<FXColor> vPicture = Decoded(vJPEG, EImageFormat::JPEG, sReason);
        ASSERT_EQ(vPicture.size(), 15u) << sReason;
        const size_t nFrame = JPEGSegment(vJPEG, 0xC0), nTables = JPEGSegment(vJPEG, 0xDB);
        ASSERT_NE(nFrame, 0u);
        ASSERT_NE(nTables, 0u);
        const Bytes vFrame(vJPEG.begin() + long(nFrame), vJPEG.begin() + long(nFrame + 2 + 17));
        const size_t nTablesLength = 2 + (size_t(vJPEG[nTables + 2]) << 8 | vJPEG[nTables + 3]);

        // Fill bytes, stray bytes and a stuffed zero between segments are passed over, as libjpeg does.
        const Bytes vPadded = Spliced(vJPEG, 2, 0, {0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xFF});
        EXPECT_EQ(Decoded(vPadded, EImageFormat::JPEG, sReason), vPicture) << sReason;

        // A frame header of 20000 x 20000 behind FF 00 and the length of a segment that would pass over it: libjpeg
        // reads it, and so does the check.
        Bytes vHuge = {0xFF, 0xC0, 0, 17, 8, 0x4E, 0x20, 0x4E, 0x20, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
        Bytes vHidden = {0xFF, 0x00, 0, (unsigned char)(2 + vHuge.size())};
        vHidden.insert(vHidden.end(), vHuge.begin(), vHuge.end());
        EXPECT_TRUE(Decoded(Spliced(vJPEG, 2, 0, vHidden), EImageFormat::JPEG, sReason).empty());
        EXPECT_EQ(sReason, "is larger than the 134,217,728 pixels read (20000 x 20000 pixels)");

        const struct
        {
            const char *pszName;
            Bytes vFile;
            const char *pszReason;
        } cases[] = {
            {"unknown marker", Spliced(vJPEG, 2, 0, {0xFF, 0x02, 0, 2}), "has an unknown marker 0x02"},
            {"lossless frame", Spliced(vJPEG, nFrame + 1, 1, {0xC3}),
             "uses lossless or hierarchical coding, which is not read"},
            {"arithmetic frame", Spliced(vJPEG, nFrame + 1, 1, {0xC9}), "uses arithmetic coding, which is not read"},
            {"12-bit samples", Spliced(vJPEG, nFrame + 4, 1, {12}), "has samples of 12 bits, which are not read"},
            {"second start of image", Spliced(vJPEG, 2, 0, {0xFF, 0xD8}), "has a second start of image"},
            // Past the frame the check has read, libjpeg's failures.
            {"second frame", Spliced(vJPEG, nFrame, 0, vFrame), "is damaged: it has a second frame header"},
            {"no quantisation table", Spliced(vJPEG, nTables, nTablesLength, {}),
             "is damaged: a component uses a quantisation table the file does not define"},
        };
        for (const auto &c : cases)
        {
            EXPECT_TRUE(Decoded(c.vFile, EImageFormat::JPEG, sReason).empty()) << c.pszName;
            EXPECT_EQ(sReason, c.pszReason) << c.pszName;
        }
    }

    TEST(ImageFileTest, HostileHeadersOfEveryFormatAreRefused)
    {
        const Bytes vBMP = MakeBMP(2, 2, 8, 0, 4, Bytes(8, 1));
        const uint32_t an565[4] = {0xF800, 0x7E0, 0x1F, 0}, anSplit[4] = {0xF0F0, 0x0F00, 0x000F, 0},
                       anOverlap[4] = {0xF800, 0x0FE0, 0x1F, 0}, anWide[4] = {0x1F0000, 0x7E0, 0x1F, 0};
        const Bytes vMasked = MakeMaskedBMP(2, 2, 16, an565, false, Bytes(8, 1));
        // A channel without a mask, which reads as 0.
        const uint32_t anNoGreen[4] = {0xF800, 0, 0x1F, 0};
        const Bytes vNoGreen = MakeMaskedBMP(2, 2, 16, anNoGreen, false, Bytes(8, 1));
        const Bytes vTGA = MakeTGA(1, 8, 2, 2, 4, Bytes(4, 1));
        const Bytes vPCX = MakePCX(8, 1, 2, 2, 2, 0,
                                   []
                                   {
                                       Bytes v(4, 1);
                                       v.push_back(12);
                                       v.resize(v.size() + 768);
                                       return v;
                                   }());
        const Bytes vGIF = MakeGIF(2, 2, {1, 2, 3, 4}, false);
        const size_t nGIFImage = 13 + 48; // the image descriptor after the screen and its table
        const Bytes vPNG = Saved<SavePNG>(Picture(), 5, 3);
        // Indexes into a palette of 2 colours.
        const Bytes vPalettePNG = StoredPNG(3, 2, {0, 0, 1, 0, 0, 1, 1, 0}, 8, 3, {255, 0, 0, 0, 0, 255});
        const Bytes vOS2 = MakeOS2BMP(2, 2, 8, 4, 3, Bytes(8, 1));
        const Bytes vJPEG = Saved<SaveJPEG>(Picture(), 5, 3);
        const size_t nJPEGHeight = JPEGHeightOffset(vJPEG);
        ASSERT_NE(nJPEGHeight, 0u);

        const SHostile cases[] = {
            // BMP
            {"BMP huge", EImageFormat::BMP, WithLE(WithLE(vBMP, 18, 100000, 4), 22, 100000, 4),
             "larger than the 134,217,728 pixels read"},
            {"BMP one row past the limit", EImageFormat::BMP, MakeBMP(16384, 8193, 24, 0, 0, {}),
             "is larger than the 134,217,728 pixels read (16384 x 8193 pixels)"},
            {"BMP zero width", EImageFormat::BMP, WithLE(vBMP, 18, 0, 4), "size of 0 x 2"},
            {"BMP top-down run-length", EImageFormat::BMP, MakeBMP(2, -2, 8, 1, 4, {2, 1, 0, 0, 2, 1, 0, 1}),
             "top-down with run-length"},
            {"BMP palette of 300", EImageFormat::BMP, WithLE(vBMP, 46, 300, 4), "palette of 300"},
            {"BMP palette past the end", EImageFormat::BMP, WithLE(WithLE(vBMP, 46, 200, 4), 10, 54 + 800, 4),
             "cut short"},
            {"BMP data offset past the end", EImageFormat::BMP, WithLE(vBMP, 10, 5000, 4), "cut short"},
            {"BMP data inside its header", EImageFormat::BMP, WithLE(vBMP, 10, 3, 4), "inside its header"},
            {"BMP info header size", EImageFormat::BMP, WithLE(vBMP, 14, 9999, 4), "info header"},
            {"BMP RLE4 at 8 bits", EImageFormat::BMP, WithLE(vBMP, 30, 2, 4), "compression 2"},
            {"BMP compression 7", EImageFormat::BMP, WithLE(vBMP, 30, 7, 4), "compression 7"},
            {"BMP depth 3", EImageFormat::BMP, WithLE(vBMP, 28, 3, 2), "bit depth of 3"},
            {"BMP RLE8 without end", EImageFormat::BMP, MakeBMP(2, 2, 8, 1, 4, {2, 1}), "cut short"},
            {"BMP RLE8 delta past the image", EImageFormat::BMP, MakeBMP(2, 2, 8, 1, 4, {0, 2, 255, 0, 255, 1, 0, 1}),
             "runs past"},
            {"BMP mask not contiguous", EImageFormat::BMP, MakeMaskedBMP(2, 2, 16, anSplit, false, Bytes(8, 1)),
             "a red mask of 0xF0F0, whose bits are not contiguous"},
            {"BMP masks overlapping", EImageFormat::BMP, MakeMaskedBMP(2, 2, 16, anOverlap, true, Bytes(8, 1)),
             "a green mask of 0xFE0, which overlaps another mask"},
            {"BMP mask outside the pixel", EImageFormat::BMP, MakeMaskedBMP(2, 2, 16, anWide, false, Bytes(8, 1)),
             "a red mask of 0x1F0000, outside its 16-bit pixels"},
            {"BMP masks in an OS/2 header", EImageFormat::BMP,
             WithLE(MakeMaskedBMP(2, 2, 16, an565, true, Bytes(8, 1)), 14, 64, 4), "compression 3 at 16 bits"},
            // GIF
            {"GIF huge", EImageFormat::GIF, WithLE(WithLE(vGIF, nGIFImage + 5, 60000, 2), nGIFImage + 7, 60000, 2),
             "larger than the 134,217,728 pixels read"},
            {"GIF zero height", EImageFormat::GIF, WithLE(vGIF, nGIFImage + 7, 0, 2), "size of 2 x 0"},
            {"GIF local table past the end", EImageFormat::GIF, WithLE(vGIF, nGIFImage + 9, 0x87, 1), "cut short"},
            {"GIF code size 31", EImageFormat::GIF, WithLE(vGIF, nGIFImage + 10, 31, 1), "LZW code size of 31"},
            {"GIF sub-block past the end", EImageFormat::GIF, WithLE(vGIF, nGIFImage + 11, 250, 1), "cut short"},
            {"GIF no image", EImageFormat::GIF, WithLE(vGIF, nGIFImage, 0x3B, 1), "no image"},
            {"GIF version", EImageFormat::GIF, WithLE(vGIF, 4, '8', 1), "not a GIF"},
            // TGA
            {"TGA huge", EImageFormat::TGA, WithLE(WithLE(vTGA, 12, 65535, 2), 14, 65535, 2),
             "larger than the 134,217,728 pixels read"},
            {"TGA zero width", EImageFormat::TGA, WithLE(vTGA, 12, 0, 2), "size of 0 x 2"},
            {"TGA palette of 257", EImageFormat::TGA, WithLE(vTGA, 5, 257, 2), "palette of 257"},
            {"TGA palette past the end", EImageFormat::TGA, WithLE(vTGA, 5, 200, 2), "cut short"},
            {"TGA no palette", EImageFormat::TGA, WithLE(vTGA, 5, 0, 2), "no palette"},
            {"TGA type 32", EImageFormat::TGA, WithLE(vTGA, 2, 32, 1), "type 32"},
            {"TGA depth 16 colour-mapped", EImageFormat::TGA, WithLE(vTGA, 16, 16, 1), "bit depth of 16"},
            {"TGA image ID past the end", EImageFormat::TGA, WithLE(vTGA, 0, 200, 1), "cut short"},
            {"TGA packet past the image", EImageFormat::TGA, MakeTGA(10, 24, 2, 2, 0, {0x84, 1, 2, 3}),
             "past the end of the image"},
            {"TGA rows interleaved", EImageFormat::TGA, WithLE(vTGA, 17, 0x60, 1), "interleaved"},
            // PCX
            {"PCX huge", EImageFormat::PCX, WithLE(WithLE(vPCX, 8, 65000, 2), 10, 65000, 2),
             "larger than the 134,217,728 pixels read"},
            {"PCX inverted bounds", EImageFormat::PCX, WithLE(vPCX, 4, 5, 2), "size of"},
            {"PCX 4 bits in one plane", EImageFormat::PCX, WithLE(vPCX, 3, 4, 1), "4 bits per pixel in 1"},
            {"PCX lines too short", EImageFormat::PCX, WithLE(vPCX, 66, 1, 2), "too short"},
            {"PCX palette marker", EImageFormat::PCX, WithLE(vPCX, 128 + 4, 11, 1), "palette"},
            {"PCX not PCX", EImageFormat::PCX, WithLE(vPCX, 0, 11, 1), "not a PCX"},
            // PNG
            {"PNG huge", EImageFormat::PNG, WithBE(WithBE(vPNG, 16, 1000000, 4), 20, 1000000, 4),
             "larger than the 134,217,728 pixels read"},
            {"PNG zero width", EImageFormat::PNG, WithBE(vPNG, 16, 0, 4), "size of 0 x 3"},
            {"PNG depth 3", EImageFormat::PNG, WithLE(vPNG, 24, 3, 1), "bit depth of 3"},
            {"PNG wrong size in a sound header", EImageFormat::PNG, WithBE(vPNG, 16, 6, 4), "cannot be decoded"},
            {"PNG not PNG", EImageFormat::PNG, WithLE(vPNG, 1, 'Q', 1), "not a PNG"},
            // JPEG
            {"JPEG huge", EImageFormat::JPEG, WithBE(WithBE(vJPEG, nJPEGHeight, 65000, 2), nJPEGHeight + 2, 65000, 2),
             "larger than the 134,217,728 pixels read"},
            {"JPEG zero height", EImageFormat::JPEG, WithBE(vJPEG, nJPEGHeight, 0, 2), "size of 5 x 0"},
            {"JPEG segment past the end", EImageFormat::JPEG, WithBE(vJPEG, 4, 60000, 2), "cut short"},
            {"JPEG not JPEG", EImageFormat::JPEG, WithLE(vJPEG, 1, 0xD9, 1), "not a JPEG"},
        };
        for (const SHostile &c : cases)
        {
            std::string sReason;
            EXPECT_TRUE(Decoded(c.vFile, c.eFormat, sReason).empty()) << c.pszName;
            EXPECT_NE(sReason.find(c.pszReason), std::string::npos) << c.pszName << ": " << sReason;
        }

        // Every sound file cut at every byte is refused (a GIF needs no trailer after its image, a JPEG no end marker
        // after its last scan).
        const struct
        {
            EImageFormat eFormat;
            const Bytes &vFile;
            size_t nNeeded;
        } sound[] = {{EImageFormat::BMP, vBMP, vBMP.size()},
                     {EImageFormat::BMP, vMasked, vMasked.size()},
                     {EImageFormat::BMP, vNoGreen, vNoGreen.size()},
                     {EImageFormat::BMP, vOS2, vOS2.size()},
                     {EImageFormat::GIF, vGIF, vGIF.size() - 1},
                     {EImageFormat::TGA, vTGA, vTGA.size()},
                     {EImageFormat::PCX, vPCX, vPCX.size()},
                     {EImageFormat::PNG, vPNG, vPNG.size()},
                     {EImageFormat::PNG, vPalettePNG, vPalettePNG.size()},
                     {EImageFormat::JPEG, vJPEG, vJPEG.size() - 2}};
        for (const auto &s : sound)
        {
            std::string sReason;
            ASSERT_FALSE(Decoded(s.vFile, s.eFormat, sReason).empty()) << ImageFormatName(s.eFormat) << sReason;
            for (size_t n = 0; n < s.nNeeded; ++n)
            {
                const Bytes vCut(s.vFile.begin(), s.vFile.begin() + long(n));
                EXPECT_TRUE(Decoded(vCut, s.eFormat, sReason).empty()) << ImageFormatName(s.eFormat) << " cut at " << n;
                EXPECT_FALSE(sReason.empty());
            }
        }
    }

    // A GIF of MakeGIF's (16-colour screen table) with a screen table of nScreen entries (0: none) and a table of
    // nLocal entries of its own (0: none), colour i of the local table (200, 10 i, 30).
    Bytes GIFWithTables(uint16_t nWidth, uint16_t nHeight, const std::vector<int> &vIndexes, unsigned nScreen,
                        unsigned nLocal)
    {
        auto tableBits = [](unsigned n) { return unsigned(__builtin_ctz(n) - 1); };
        Bytes v = MakeGIF(nWidth, nHeight, vIndexes, false);
        const size_t nImage = 13 + 3 * nScreen;
        v = Spliced(v, 13 + 3 * nScreen, 48 - 3 * nScreen, {});
        v[10] = (unsigned char)(nScreen ? 0xF0 | tableBits(nScreen) : 0x70);
        if (nLocal)
        {
            v[nImage + 9] = (unsigned char)(0x80 | tableBits(nLocal));
            Bytes vTable;
            for (unsigned i = 0; i < nLocal; ++i)
                vTable.insert(vTable.end(), {200, (unsigned char)(10 * i), 30});
            v = Spliced(v, nImage + 10, 0, vTable);
        }
        return v;
    }

    TEST_F(ImageMagickTest, HeaderFieldsOfBMPTGAAndGIFAreHonouredAsImageMagickReadsThem)
    {
        const std::vector<FXColor> vPicture = Gradient(w, h);
        // BMP rows from the bottom, padded to 4 bytes: indexes of 4 and 8 bits, 16 colours in diagonal bands, and
        // the picture's colours.
        auto bmpRows = [&](int nBits)
        {
            Bytes v;
            for (FXint y = h - 1; y >= 0; --y)
            {
                const size_t nStart = v.size();
                for (FXint x = 0; x < w; ++x)
                {
                    const unsigned nIndex = unsigned(x / 4 + y) % 16;
                    const FXColor c = vPicture[size_t(y) * w + x];
                    if (nBits == 24)
                        v.insert(v.end(), {FXBLUEVAL(c), FXGREENVAL(c), FXREDVAL(c)});
                    else if (nBits == 8)
                        v.push_back((unsigned char)nIndex);
                    else if (x % 2 == 0)
                        v.push_back((unsigned char)(nIndex << 4));
                    else
                        v.back() |= (unsigned char)nIndex;
                }
                v.resize(nStart + (v.size() - nStart + 3) / 4 * 4, 0);
            }
            return v;
        };
        // TGA pixels from the top: 24 bits, and 32 bits with every alpha level or with a fourth byte of 0.
        Bytes vTGA24, vTGA32, vTGA32Zero;
        for (size_t i = 0; i < vPicture.size(); ++i)
        {
            const FXColor c = vPicture[i];
            vTGA24.insert(vTGA24.end(), {FXBLUEVAL(c), FXGREENVAL(c), FXREDVAL(c)});
            vTGA32.insert(vTGA32.end(), {FXBLUEVAL(c), FXGREENVAL(c), FXREDVAL(c), (unsigned char)(i * 7)});
            vTGA32Zero.insert(vTGA32Zero.end(), {FXBLUEVAL(c), FXGREENVAL(c), FXREDVAL(c), 0});
        }
        // Colour-map type 0 with the map fields of 16 entries of 24 bits, which are no map.
        auto mapFieldsWithoutMap = [](Bytes v) { return WithLE(WithLE(v, 5, 16, 2), 7, 24, 1); };
        Bytes vRuns;
        for (size_t i = 0; i < vTGA24.size(); i += 3)
            vRuns.insert(vRuns.end(), {0, vTGA24[i], vTGA24[i + 1], vTGA24[i + 2]});
        // A colour map of 4 entries for indexes 10 to 13.
        Bytes vMappedIndexes;
        for (size_t i = 0; i < vPicture.size(); ++i)
            vMappedIndexes.push_back((unsigned char)(10 + i % 7 % 4));
        std::vector<int> vGIFIndexes;
        for (size_t i = 0; i < vPicture.size(); ++i)
            vGIFIndexes.push_back(int(i % 5 % 4));

        const struct
        {
            const char *pszName;
            EImageFormat eFormat;
            Bytes vFile;
        } cases[] = {
            // OS/2 1.x: bytes between the palette and the rows; a 16-entry palette of an 8-bit image with the rows
            // right after it.
            {"os2_gap.bmp", EImageFormat::BMP, MakeOS2BMP(w, h, 8, 256, 7, bmpRows(8))},
            {"os2_16_of_256.bmp", EImageFormat::BMP, MakeOS2BMP(w, h, 8, 16, 0, bmpRows(8))},
            {"os2_4_gap.bmp", EImageFormat::BMP, MakeOS2BMP(w, h, 4, 16, 5, bmpRows(4))},
            {"os2_24_gap.bmp", EImageFormat::BMP, MakeOS2BMP(w, h, 24, 0, 3, bmpRows(24))},
            {"map_type_0.tga", EImageFormat::TGA, mapFieldsWithoutMap(MakeTGA(2, 24, w, h, 0, vTGA24))},
            {"map_type_0_runs.tga", EImageFormat::TGA, mapFieldsWithoutMap(MakeTGA(10, 24, w, h, 0, vRuns))},
            {"alpha_0_bits.tga", EImageFormat::TGA, MakeTGA(2, 32, w, h, 0, vTGA32)},
            {"map_from_10.tga", EImageFormat::TGA, WithLE(MakeTGA(1, 8, w, h, 4, vMappedIndexes), 3, 10, 2)},
            {"local_table.gif", EImageFormat::GIF, GIFWithTables(w, h, vGIFIndexes, 16, 4)},
        };
        for (const auto &c : cases)
        {
            std::vector<FXColor> vGot, vMagick;
            std::string sReason;
            ReadBoth(c.pszName, c.eFormat, c.vFile, vGot, vMagick, sReason);
            ASSERT_EQ(vGot.size(), vPicture.size()) << c.pszName << ": " << sReason;
            ASSERT_EQ(vGot, vMagick) << c.pszName;
        }
        // The 24-bit files hold the picture itself.
        std::string sReason;
        EXPECT_EQ(Decoded(MakeOS2BMP(w, h, 24, 0, 3, bmpRows(24)), EImageFormat::BMP, sReason), vPicture);
        EXPECT_EQ(Decoded(mapFieldsWithoutMap(MakeTGA(2, 24, w, h, 0, vTGA24)), EImageFormat::TGA, sReason), vPicture);

        // 32 bits, 0 alpha bits and a fourth byte of 0 in every pixel: the picture, opaque, as a BMP's fourth bytes
        // of 0 (ImageMagick shows it transparent).
        std::vector<FXColor> vGot, vMagick;
        ReadBoth("alpha_0_bits_zero.tga", EImageFormat::TGA, MakeTGA(2, 32, w, h, 0, vTGA32Zero), vGot, vMagick,
                 sReason);
        ASSERT_EQ(vMagick.size(), vPicture.size());
        EXPECT_EQ(vGot, vPicture) << sReason;
        for (size_t i = 0; i < vMagick.size(); ++i)
            ASSERT_EQ(vMagick[i] & 0xFFFFFF, vPicture[i] & 0xFFFFFF) << i;
    }

    TEST_F(ImageMagickTest, InterlacedAndPalettePNGsOfEverySmallSizeDecodeAsImageMagickReadsThem)
    {
        // Sizes whose interlace passes hold no pixel in some columns or rows: the image data must fill each pass.
        // Each as colours and as indexes (16 colours, one of them transparent), interlaced or not.
        const std::vector<FXColor> vPicture = Gradient(w, h);
        std::string sRaw;
        for (FXColor c : vPicture)
            sRaw += {char(FXREDVAL(c)), char(FXGREENVAL(c)), char(FXBLUEVAL(c))};
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "picture.rgb", sRaw));
        const struct
        {
            const char *pszSize;
            bool bInterlaced;
            bool bPalette;
        } cases[] = {
            {"1x1", true, false},   {"3x2", true, false},  {"5x9", true, false}, {"9x3", true, false},
            {"64x48", false, true}, {"64x48", true, true}, {"3x2", true, true},
        };
        for (const auto &c : cases)
        {
            const std::string sName =
                std::string(c.pszSize) + (c.bInterlaced ? "_interlaced" : "") + (c.bPalette ? "_palette" : "") + ".png";
            std::vector<std::string> vArgs = {"-size",
                                              "64x48",
                                              "-depth",
                                              "8",
                                              "rgb:" + (folder / "picture.rgb"),
                                              "-crop",
                                              std::string(c.pszSize) + "+0+0",
                                              "+repage",
                                              "-interlace",
                                              c.bInterlaced ? "PNG" : "None"};
            if (c.bPalette)
                vArgs.insert(vArgs.end(), {"-transparent", "rgb(0,0,30)", "-colors", "16"});
            vArgs.push_back((c.bPalette ? "PNG8:" : "") + (folder / sName));
            const yol_test::SRun run = RunConvert(folder, vArgs);
            ASSERT_EQ(run.nStatus, 0) << run.sErr;
            const std::string sBytes = yol_test::ReadFileBytes(folder / sName);
            std::string sReason;
            const std::vector<FXColor> vGot = Decoded(Bytes(sBytes.begin(), sBytes.end()), EImageFormat::PNG, sReason);
            ASSERT_FALSE(vGot.empty()) << sName << ": " << sReason;
            EXPECT_EQ(vGot, ReadWithImageMagick(folder, folder / sName)) << sName;
        }
    }

    TEST(ImageFileTest, IndexesOutsideThePaletteAndUnknownColourMapsAreRefusedByName)
    {
        // BMP: 8 bits with 16 colours used, 4 bits with 3, 1 bit with 1; OS/2 with 16 entries before its rows;
        // run-length runs and literal stretches.
        const Bytes v8 = {0, 15, 20, 1, 2, 3, 4, 5};
        const Bytes vRLE8Literal = {0, 3, 1, 7, 2, 0, 0, 0, 2, 1, 0, 1};
        const Bytes vRLE4 = {2, 0x15, 0, 0, 2, 0x11, 0, 1};
        // TGA indexes for a map of entries 10 to 13.
        auto mapFrom10 = [](Bytes vIndexes) { return WithLE(MakeTGA(1, 8, 4, 2, 4, vIndexes), 3, 10, 2); };
        // A PNG of 8-bit indexes with a palette of 2 colours.
        const Bytes vPalette = {255, 0, 0, 0, 0, 255};
        const struct
        {
            const char *pszName;
            EImageFormat eFormat;
            Bytes vFile;
            const char *pszReason;
        } cases[] = {
            {"BMP 8 bits", EImageFormat::BMP, MakeBMP(4, 2, 8, 0, 16, v8),
             "has colour index 20, past its palette of 16 colours"},
            {"BMP 4 bits", EImageFormat::BMP, MakeBMP(4, 2, 4, 0, 3, {0x12, 0x30, 0, 0, 0, 0, 0, 0}),
             "has colour index 3, past its palette of 3 colours"},
            {"BMP 1 bit", EImageFormat::BMP, MakeBMP(9, 1, 1, 0, 1, {0x00, 0x80, 0, 0}),
             "has colour index 1, past its palette of 1 colour"},
            {"BMP OS/2", EImageFormat::BMP, MakeOS2BMP(4, 2, 8, 16, 0, {0, 1, 2, 16, 3, 4, 5, 6}),
             "has colour index 16, past its palette of 16 colours"},
            {"BMP run-length run", EImageFormat::BMP, MakeBMP(4, 2, 8, 1, 4, {2, 1, 2, 9, 0, 1}),
             "has colour index 9, past its palette of 4 colours"},
            {"BMP run-length literal", EImageFormat::BMP, MakeBMP(4, 2, 8, 1, 4, vRLE8Literal),
             "has colour index 7, past its palette of 4 colours"},
            {"BMP RLE4 second index of a run", EImageFormat::BMP, MakeBMP(4, 2, 4, 2, 4, vRLE4),
             "has colour index 5, past its palette of 4 colours"},
            {"TGA below the map", EImageFormat::TGA, mapFrom10({10, 11, 12, 13, 9, 10, 11, 12}),
             "has colour index 9, below its palette of 4 colours from index 10"},
            {"TGA past the map", EImageFormat::TGA, mapFrom10({10, 11, 14, 13, 13, 10, 11, 12}),
             "has colour index 14, past its palette of 4 colours from index 10"},
            {"TGA run past the map", EImageFormat::TGA, MakeTGA(9, 8, 4, 2, 4, {0x83, 2, 0x83, 4}),
             "has colour index 4, past its palette of 4 colours"},
            {"TGA colour-map type 2", EImageFormat::TGA, WithLE(MakeTGA(2, 24, 1, 1, 0, {1, 2, 3}), 1, 2, 1),
             "has TGA colour-map type 2, which is not read"},
            {"TGA colour-map type 255", EImageFormat::TGA, WithLE(MakeTGA(2, 24, 1, 1, 0, {1, 2, 3}), 1, 255, 1),
             "has TGA colour-map type 255, which is not read"},
            {"TGA colour-mapped without a map", EImageFormat::TGA, WithLE(MakeTGA(1, 8, 2, 1, 4, {0, 1}), 1, 0, 1),
             "has no palette"},
            {"GIF local table smaller than the screen's", EImageFormat::GIF,
             GIFWithTables(4, 2, {0, 1, 2, 3, 9, 2, 1, 0}, 16, 4), "has colour index 9, past its palette of 4 colours"},
            {"GIF screen table", EImageFormat::GIF, GIFWithTables(4, 2, {0, 1, 2, 3, 3, 8, 1, 0}, 8, 0),
             "has colour index 8, past its palette of 8 colours"},
            {"GIF without a table", EImageFormat::GIF, GIFWithTables(4, 2, {0, 1, 2, 1, 0, 1, 0, 1}, 0, 0),
             "has colour index 2 and no colour table, whose default has 2 colours"},
            {"PNG", EImageFormat::PNG, StoredPNG(3, 2, {0, 0, 1, 0, 0, 1, 3, 0}, 8, 3, vPalette),
             "has colour index 3, past its palette of 2 colours"},
        };
        for (const auto &c : cases)
        {
            std::string sReason;
            EXPECT_TRUE(Decoded(c.vFile, c.eFormat, sReason).empty()) << c.pszName;
            EXPECT_EQ(sReason, c.pszReason) << c.pszName;
        }
        // The same files with every index inside: read.
        const struct
        {
            const char *pszName;
            EImageFormat eFormat;
            Bytes vFile;
        } sound[] = {
            {"BMP 8 bits", EImageFormat::BMP, MakeBMP(4, 2, 8, 0, 16, {0, 15, 14, 1, 2, 3, 4, 5})},
            {"BMP 1 bit", EImageFormat::BMP, MakeBMP(9, 1, 1, 0, 1, {0x00, 0x3F, 0, 0})},
            {"BMP RLE4", EImageFormat::BMP, MakeBMP(4, 2, 4, 2, 4, {2, 0x13, 0, 0, 2, 0x11, 0, 1})},
            {"TGA map", EImageFormat::TGA, mapFrom10({10, 11, 12, 13, 13, 10, 11, 12})},
            {"GIF without a table", EImageFormat::GIF, GIFWithTables(4, 2, {0, 1, 1, 1, 0, 1, 0, 1}, 0, 0)},
            {"PNG", EImageFormat::PNG, StoredPNG(3, 2, {0, 0, 1, 0, 0, 1, 1, 0}, 8, 3, vPalette)},
        };
        for (const auto &c : sound)
        {
            std::string sReason;
            EXPECT_FALSE(Decoded(c.vFile, c.eFormat, sReason).empty()) << c.pszName << ": " << sReason;
        }
    }

    TEST(ImageFileTest, FilesThatAreNotRegularAreRefusedWithoutBlocking)
    {
        yol_test::CScratchDir folder;
        ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
        ASSERT_EQ(::mkdir((folder / "folder.bmp").c_str(), 0700), 0);
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "empty.gif", ""));
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "picture.tif", "II*"));
        const struct
        {
            const char *pszName;
            const char *pszReason;
        } cases[] = {
            {"pipe.png", "is not a regular file"},   {"folder.bmp", "is a folder, not a file"},
            {"missing.jpg", "does not exist"},       {"empty.gif", "is empty"},
            {"picture.tif", "is not an image file"},
        };
        for (const auto &c : cases)
        {
            CImagePixels pixels;
            std::string sReason;
            EXPECT_FALSE(ReadImageFile((folder / c.pszName).c_str(), pixels, sReason)) << c.pszName;
            EXPECT_EQ(sReason, c.pszReason) << c.pszName;
            EXPECT_EQ(pixels.Data(), nullptr);
        }
    }

} // namespace
