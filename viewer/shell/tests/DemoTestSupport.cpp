// Helpers of the tests that drive the real YOLTovan under Xvfb.
#include "DemoTestSupport.h"

#include "ShellTestSupport.h"

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

namespace demo_test
{
    // An empty list counts as present. A file that exists but cannot be read counts as missing.
    bool HaveSamples(const std::vector<std::string> &vFiles)
    {
        for (const std::string &sFile : vFiles)
            if (::access((std::string(kSamples) + "/" + sFile).c_str(), R_OK) != 0)
                return false;
        return true;
    }

    // vDocuments holds names without extension: "a" reads a.dae and writes a.mek. The files are
    // copied first because the converter works on the copies, in dir.
    bool ConvertSamples(const yol_test::CScratchDir &dir, const std::vector<std::string> &vFiles,
                        const std::vector<std::string> &vDocuments)
    {
        for (const std::string &sFile : vFiles)
            if (!yol_test::WriteFileBytes(dir / sFile, yol_test::ReadFileBytes(std::string(kSamples) + "/" + sFile)))
                return false;
        for (const std::string &sName : vDocuments)
        {
            // The names are relative, so the run has dir as its folder. Both the exit status and
            // the written file are checked, as either alone could hide a failed conversion.
            const yol_test::SRun run = yol_test::RunProgram(
                COLLADA2MEK_PROGRAM, {"-i=" + sName + ".dae", "-o=" + sName + ".mek", "-ignore-tovan"},
                {dir.Path(), {}, ""});
            if (run.nStatus != 0 || ::access((dir / (sName + ".mek")).c_str(), F_OK) != 0)
                return false;
        }
        return true;
    }

    // The splash and the main window share one class and are told apart by title. The main window
    // is waited for only once the splash is gone; an empty result means that one of the steps
    // timed out.
    std::string PassSplash(fox_test::CProgramOnOwnDisplay &program, const char *pszMainTitle, int nTimeoutMs)
    {
        const std::string sSplash = program.WaitForWindow(kViewerClass, nTimeoutMs, "");
        if (sSplash.empty() || !KeysUntil(program.Display(), sSplash, {"Return"},
                                          [&] { return !Shown(program.Display(), kViewerClass, ""); }))
            return {};
        return program.WaitForWindow(kViewerClass, nTimeoutMs, pszMainTitle);
    }

    // fnAct may run many times, so it must do no harm when repeated. After each run fnDone is
    // polled up to five times, kPollMs apart. The time limit is checked only between rounds, so
    // the last round can run past kStepMs.
    bool RepeatUntil(const std::function<void()> &fnAct, const std::function<bool()> &fnDone)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
        while (std::chrono::steady_clock::now() < end)
        {
            fnAct();
            for (int i = 0; i < 5; ++i)
            {
                if (fnDone())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            }
        }
        // One last look, for a condition that came true during the final pause.
        return fnDone();
    }

    // Sending again makes up for keys that arrive before the window takes input. The keys may
    // therefore arrive more than once.
    bool KeysUntil(const std::string &sDisplay, const std::string &sWindow, const std::vector<std::string> &vKeys,
                   const std::function<bool()> &fnDone)
    {
        return RepeatUntil([&] { fox_test::SendKeys(sDisplay, sWindow, vKeys); }, fnDone);
    }

    // The timeout of 0 makes this a look at the present state and not a wait.
    bool Shown(const std::string &sDisplay, const char *pszClass, const char *pszTitle)
    {
        return !fox_test::WaitForWindow(sDisplay, pszClass, 0, pszTitle).empty();
    }

    bool ReadBMP(const std::string &sPath, SImage &image)
    {
        const std::string s = yol_test::ReadFileBytes(sPath);
        // Reads four bytes, lowest first. The cast to uint8_t keeps bytes above 127 from being
        // sign-extended into the others. It does no range check, so it may be called only after
        // the size check below.
        const auto u32 = [&](size_t n)
        {
            return uint32_t(uint8_t(s[n])) | uint32_t(uint8_t(s[n + 1])) << 8 | uint32_t(uint8_t(s[n + 2])) << 16 |
                   uint32_t(uint8_t(s[n + 3])) << 24;
        };
        // 54 bytes are the 14 of the file header and the 40 of the info header, which covers every
        // field read below. A missing or cut file ends here.
        if (s.size() < 54 || s.compare(0, 2, "BM") != 0)
            return false;
        const uint32_t nOffset = u32(10);
        const int32_t nWidth = int32_t(u32(18)), nHeight = int32_t(u32(22));
        const int nBits = uint8_t(s[28]) | uint8_t(s[29]) << 8;
        // A negative height is valid and means that the rows are stored from the top down.
        if (nWidth <= 0 || nHeight == 0 || (nBits != 24 && nBits != 32))
            return false;
        const int nRows = nHeight < 0 ? -nHeight : nHeight;
        // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15
        // + 3) / 4 * 4 gives 16.
        const size_t nStride = (size_t(nWidth) * size_t(nBits / 8) + 3) / 4 * 4;
        // All checks come before the first change to image, so a failed read leaves it as it was.
        if (nOffset + nStride * size_t(nRows) > s.size())
            return false;
        image.nWidth = nWidth;
        image.nHeight = nRows;
        image.vPixels.assign(size_t(nWidth) * size_t(nRows), 0);
        for (int y = 0; y < nRows; ++y)
        {
            // With a positive height the bottom row comes first in the file: of 3 rows, y = 0 is
            // read from stored row 2.
            const size_t nRow = nOffset + nStride * size_t(nHeight > 0 ? nRows - 1 - y : y);
            for (int x = 0; x < nWidth; ++x)
            {
                const size_t n = nRow + size_t(x) * size_t(nBits / 8);
                // The file has blue, green, red, so the bytes 10 20 30 (hex) become 0x302010. A
                // fourth byte is ignored and the top byte stays 0.
                image.vPixels[size_t(y) * size_t(nWidth) + size_t(x)] =
                    uint32_t(uint8_t(s[n + 2])) << 16 | uint32_t(uint8_t(s[n + 1])) << 8 | uint8_t(s[n]);
            }
        }
        return true;
    }

    // n is 0 for red, 1 for green and 2 for blue: for 0x302010 and n = 1 the shift is 8 and the
    // result 0x20.
    int Channel(uint32_t c, int n)
    {
        return int((c >> (16 - 8 * n)) & 0xff);
    }

    // Images of different size, or empty ones, count as wholly different. A difference equal to
    // kChannelTolerance still passes as the same.
    double DifferentShare(const SImage &a, const SImage &b)
    {
        if (a.nWidth != b.nWidth || a.nHeight != b.nHeight || a.vPixels.empty())
            return 1.0;
        size_t nDifferent = 0;
        for (size_t i = 0; i < a.vPixels.size(); ++i)
            for (int n = 0; n < 3; ++n)
                if (std::abs(Channel(a.vPixels[i], n) - Channel(b.vPixels[i], n)) > kChannelTolerance)
                {
                    // The break makes a pixel count once, however many of its channels differ, so
                    // the share stays within 0 and 1.
                    ++nDifferent;
                    break;
                }
        return double(nDifferent) / double(a.vPixels.size());
    }

    // vRect is x, y, width, height and must have all four: {10, 20, 300, 40} becomes the crop
    // "300x40+10+20".
    bool Grab(const std::string &sDisplay, const std::vector<int> &vRect, SImage &image)
    {
        const yol_test::CScratchDir dir;
        const std::string sPath = dir / "grab.bmp";
        const std::string sCrop = std::to_string(vRect[2]) + "x" + std::to_string(vRect[3]) + "+" +
                                  std::to_string(vRect[0]) + "+" + std::to_string(vRect[1]);
        // +repage drops the crop's offset from the picture, and bmp3 asks for the plain header
        // that ReadBMP reads. A crop reaching past the screen's edge comes out smaller, which the
        // size comparison turns into a failure.
        return fox_test::RunOnDisplay(sDisplay, "import",
                                      {"-window", "root", "-crop", sCrop, "+repage", "bmp3:" + sPath})
                       .nStatus == 0 &&
               ReadBMP(sPath, image) && image.nWidth == vRect[2] && image.nHeight == vRect[3];
    }

    // Cuts the image down to the box around everything that is not background, so the same drawing
    // compares equal wherever it stands.
    SImage Ink(const SImage &image)
    {
        std::map<uint32_t, size_t> counts;
        for (uint32_t c : image.vPixels)
            ++counts[c];
        // The most frequent colour is the background. On a tie the lowest value wins, since the
        // map is sorted and only a higher count replaces it.
        uint32_t nBackground = 0;
        size_t nMost = 0;
        for (const auto &entry : counts)
            if (entry.second > nMost)
            {
                nBackground = entry.first;
                nMost = entry.second;
            }
        // The box starts inside out, so the first differing pixel sets all four sides, and x1
        // still at -1 means there was none.
        int x0 = image.nWidth, y0 = image.nHeight, x1 = -1, y1 = -1;
        for (int y = 0; y < image.nHeight; ++y)
            for (int x = 0; x < image.nWidth; ++x)
                if (image.At(x, y) != nBackground)
                {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        SImage ink;
        if (x1 < 0)
            return ink;
        ink.nWidth = x1 - x0 + 1;
        ink.nHeight = y1 - y0 + 1;
        // Background becomes 0xFF000000, which no pixel from ReadBMP can equal because their top
        // byte is 0. Ink on different backgrounds can thus match.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ink.vPixels.push_back(image.At(x, y) == nBackground ? 0xFF000000u : image.At(x, y));
        return ink;
    }

    bool operator==(const SImage &a, const SImage &b)
    {
        return a.nWidth == b.nWidth && a.nHeight == b.nHeight && a.vPixels == b.vPixels;
    }

    SImage LabelInk(const std::string &sText, const std::string &sHome)
    {
        yol_test::SRunOptions opt;
        // Both variables point at sHome, so FOX takes its settings from there and not from the
        // user's own.
        opt.vEnv = {{"HOME", sHome}, {"FOXDIR", sHome}};
        // fox_label's window at the display's corner.
        constexpr int kLabelWidth = 1200, kLabelHeight = 40;
        fox_test::CProgramOnOwnDisplay label(FOX_LABEL_PROGRAM, {sText}, opt);
        if (!label.Started() || label.WaitForWindow("fox_label", kStepMs).empty())
            return {};
        // The window shows before its label is drawn: the ink counts once two grabs agree.
        SImage previous, image;
        for (int i = 0; i < kStepMs / kPollMs; ++i)
        {
            // The check for ink is needed because two grabs of a still blank window would agree as
            // well. In the first round previous is empty, so at least two grabs are taken.
            if (Grab(label.Display(), {0, 0, kLabelWidth, kLabelHeight}, image) && !Ink(image).vPixels.empty() &&
                Ink(image) == Ink(previous))
                return Ink(image);
            previous = image;
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
        return {};
    }

    void SeedConverter(const yol_test::CScratchDir &home, const std::string &sConverter)
    {
        ::mkdir((home.Path() + "/.foxrc").c_str(), 0777);
        ::mkdir((home.Path() + "/.foxrc/Tessaline Technologies").c_str(), 0777);
        // mkdir makes one level at a time, hence the order above; a folder that is already there
        // does no harm. Opening the stream truncates, so earlier settings in this file are lost.
        std::ofstream(home.Path() + "/.foxrc/Tessaline Technologies/" + shell_test::kAppKey)
            << "[Program]\nCollada2MEKPath=" << sConverter << "\n";
    }

    // The share is of bytes and not of pixels, so row padding counts too. -1.0 marks a file that
    // is no usable BMP, apart from the real results of 0 to 1.
    double BrightShare(const std::string &sPath)
    {
        const std::string s = yol_test::ReadFileBytes(sPath);
        if (s.size() < 54 || s.compare(0, 2, "BM") != 0)
            return -1.0;
        const size_t nOffset = size_t(uint8_t(s[10])) | size_t(uint8_t(s[11])) << 8;
        // Also keeps the division at the end from having a zero divisor.
        if (nOffset >= s.size())
            return -1.0;
        size_t nBright = 0;
        for (size_t i = nOffset; i < s.size(); ++i)
            nBright += uint8_t(s[i]) > 128 ? 1 : 0;
        return double(nBright) / double(s.size() - nOffset);
    }
}
