// JPEG files that end or break in their scans, made by libjpeg from a crop of a photograph: a file whose scans are
// whole but whose end marker is missing is read as the whole file reads, with a warning; a file whose bytes stop
// before its last scan is done is cut short; a restart marker that is missing, a scan that stops at a marker
// before its last block, or a Huffman code that is not valid, is damaged, in libjpeg's words.
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ImageFile.h"
#include "ImageFileFixture.h"
#include "ImageJPEGWriter.h"

namespace
{
    using namespace image_test;

    const char *const kPhotograph = "/usr/share/doc/opencv-doc/examples/data/baboon.jpg";
    const int kWidth = 48, kHeight = 32;

    // The crop of the photograph at its top left, or nothing when opencv-doc is not installed or the photograph
    // does not read (the test then fails).
    std::vector<FXColor> PhotographCrop()
    {
        CImagePixels photo;
        std::string sReason;
        if (!ReadImageFile(kPhotograph, photo, sReason) || photo.Width() < kWidth || photo.Height() < kHeight)
            return {};
        std::vector<FXColor> vCrop;
        for (int y = 0; y < kHeight; ++y)
            vCrop.insert(vCrop.end(), photo.Data() + size_t(y) * photo.Width(),
                         photo.Data() + size_t(y) * photo.Width() + kWidth);
        return vCrop;
    }

    // The crop as libjpeg writes it: baseline or progressive, with a restart marker after every nRestart MCUs
    // (none for 0).
    Bytes Encoded(const std::vector<FXColor> &vPixels, bool bProgressive, unsigned nRestart)
    {
        std::vector<JSAMPLE> vSamples;
        for (FXColor c : vPixels)
            vSamples.insert(vSamples.end(), {FXREDVAL(c), FXGREENVAL(c), FXBLUEVAL(c)});
        return LibjpegEncoded(kWidth, kHeight, 3, vSamples,
                              [&](jpeg_compress_struct &info)
                              {
                                  jpeg_set_quality(&info, 90, TRUE);
                                  if (bProgressive)
                                      jpeg_simple_progression(&info);
                                  info.restart_interval = nRestart;
                              });
    }

    // The offsets of the markers FF xx in the file (not a stuffed FF 00 nor a fill byte FF FF).
    std::vector<size_t> Markers(const Bytes &v, unsigned char nFirst, unsigned char nLast)
    {
        std::vector<size_t> vAt;
        for (size_t i = 0; i + 1 < v.size(); ++i)
            if (v[i] == 0xFF && v[i + 1] >= nFirst && v[i + 1] <= nLast)
                vAt.push_back(i);
        return vAt;
    }

    Bytes Without(const Bytes &v, size_t nAt, size_t nCount)
    {
        Bytes vOut(v.begin(), v.begin() + long(nAt));
        vOut.insert(vOut.end(), v.begin() + long(nAt + nCount), v.end());
        return vOut;
    }

    Bytes Cut(const Bytes &v, size_t nSize)
    {
        return Bytes(v.begin(), v.begin() + long(nSize));
    }

    TEST(ImageJPEGTest, AFileEndsWholeOrCutShortOrDamagedAsItsScansSay)
    {
        if (access(kPhotograph, R_OK) != 0)
            GTEST_SKIP() << "opencv-doc's photographs are not installed";
        const std::vector<FXColor> vCrop = PhotographCrop();
        ASSERT_FALSE(vCrop.empty()) << kPhotograph << " does not read as a photograph of at least 48 x 32";
        const Bytes vBaseline = Encoded(vCrop, false, 0), vProgressive = Encoded(vCrop, true, 0),
                    vRestarts = Encoded(vCrop, false, 1);
        const std::vector<size_t> vScans = Markers(vProgressive, 0xDA, 0xDA), vRST = Markers(vRestarts, 0xD0, 0xD7);
        ASSERT_GE(vScans.size(), 3u);
        ASSERT_GE(vRST.size(), 4u);
        const size_t nSOS = Markers(vBaseline, 0xDA, 0xDA).at(0);
        // The baseline scan's data stops halfway and the end marker follows.
        Bytes vStopped = Cut(vBaseline, (nSOS + vBaseline.size()) / 2);
        vStopped.insert(vStopped.end(), {0xFF, 0xD9});
        // The scan's data begins with 24 one bits (stuffed FF bytes): no Huffman code is all ones.
        Bytes vBadCode = vBaseline;
        const size_t nData = nSOS + 2 + (size_t(vBaseline[nSOS + 2]) << 8 | vBaseline[nSOS + 3]);
        vBadCode.insert(vBadCode.begin() + long(nData), {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00});

        const std::string sLibjpeg = "is damaged: libjpeg reports \"Corrupt JPEG data: ";
        const struct
        {
            const char *pszName;
            const Bytes &vWhole; // the file as written, which the case reads as or is made from
            Bytes vFile;
            std::string sReason;  // the refusal, or empty for a file read as vWhole reads
            std::string sWarning; // the warning of a file read
        } cases[] = {
            {"baseline", vBaseline, vBaseline, "", ""},
            {"baseline without its end marker", vBaseline, Cut(vBaseline, vBaseline.size() - 2), "",
             "ends without its end marker; every scan is whole"},
            {"baseline ending in FF", vBaseline, Cut(vBaseline, vBaseline.size() - 1), "",
             "ends without its end marker; every scan is whole"},
            {"progressive without its end marker", vProgressive, Cut(vProgressive, vProgressive.size() - 2), "",
             "ends without its end marker; every scan is whole"},
            {"restarts without the end marker", vRestarts, Cut(vRestarts, vRestarts.size() - 2), "",
             "ends without its end marker; every scan is whole"},
            {"baseline cut in its scan", vBaseline, Cut(vBaseline, vBaseline.size() - 40), "is cut short", ""},
            {"progressive cut before its last scan", vProgressive, Cut(vProgressive, vScans.back()), "is cut short",
             ""},
            {"progressive cut in its second scan", vProgressive, Cut(vProgressive, vScans[1] + 20), "is cut short", ""},
            {"restarts cut after a restart marker", vRestarts, Cut(vRestarts, vRST[2] + 2), "is cut short", ""},
            {"restart marker missing", vRestarts, Without(vRestarts, vRST[1], 2),
             sLibjpeg + "found marker 0xd2 instead of RST1\"", ""},
            {"scan stopped at the end marker", vBaseline, vStopped, sLibjpeg + "premature end of data segment\"", ""},
            {"bad Huffman code", vBaseline, vBadCode, sLibjpeg + "bad Huffman code\"", ""},
        };
        for (const auto &c : cases)
        {
            std::string sReason;
            const std::vector<FXColor> vWhole = Decoded(c.vWhole, EImageFormat::JPEG, sReason);
            ASSERT_EQ(vWhole.size(), vCrop.size()) << c.pszName << ": " << sReason;
            CImagePixels pixels;
            const bool bRead = DecodeImage(c.vFile.data(), c.vFile.size(), EImageFormat::JPEG, pixels, sReason);
            if (!c.sReason.empty())
            {
                EXPECT_FALSE(bRead) << c.pszName;
                EXPECT_EQ(sReason, c.sReason) << c.pszName;
                EXPECT_EQ(pixels.Data(), nullptr) << c.pszName;
                continue;
            }
            if (!bRead)
            {
                ADD_FAILURE() << c.pszName << " is refused: " << sReason;
                continue;
            }
            EXPECT_EQ(pixels.Warning(), c.sWarning) << c.pszName;
            ASSERT_EQ(size_t(pixels.Width()) * pixels.Height(), vWhole.size()) << c.pszName;
            EXPECT_EQ(std::vector<FXColor>(pixels.Data(), pixels.Data() + vWhole.size()), vWhole) << c.pszName;
        }
    }

} // namespace
