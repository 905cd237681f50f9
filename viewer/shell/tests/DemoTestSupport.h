// Helpers of the tests that drive the real YOLTovan under Xvfb: the sample documents converted by the real
// converter, and user actions repeated until their effect shows (keys and clicks may be lost on a busy machine).
#pragma once

#include "FOXTestX11.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace demo_test
{
    // The folder of the sample COLLADA documents (package assimp-testmodels).
    constexpr const char *kSamples = "/usr/share/assimp/models/Collada";
    // How long one action's effect is waited for before it is repeated, and how long in all.
    constexpr int kPollMs = 300;
    constexpr int kStepMs = 30000;

    // True when every named sample file can be read.
    bool HaveSamples(const std::vector<std::string> &vFiles);
    // Copies the sample files into the folder and converts the documents named without extension there
    // ("duck" converts duck.dae to duck.mek); false when a copy or a conversion failed.
    bool ConvertSamples(const yol_test::CScratchDir &dir, const std::vector<std::string> &vFiles,
                        const std::vector<std::string> &vDocuments);

    // The viewer's window class.
    constexpr const char *kViewerClass = "YOLTovan";

    // Waits for YOLTovan's splash, closes it with Return and waits for the main window titled pszMainTitle; the
    // main window's id, or "" when a step timed out after nTimeoutMs.
    std::string PassSplash(fox_test::CProgramOnOwnDisplay &program, const char *pszMainTitle, int nTimeoutMs);

    // Runs fnAct until fnDone holds, waiting up to five polls after each; false after kStepMs.
    bool RepeatUntil(const std::function<void()> &fnAct, const std::function<bool()> &fnDone);
    // Sends the keys to the window until fnDone holds.
    bool KeysUntil(const std::string &sDisplay, const std::string &sWindow, const std::vector<std::string> &vKeys,
                   const std::function<bool()> &fnDone);
    // True when a visible window of the class with the title exists.
    bool Shown(const std::string &sDisplay, const char *pszClass, const char *pszTitle);
    // At most this share of pixels of two pictures of one scene may differ by more than kChannelTolerance in a
    // channel.
    constexpr double kMaxDifferentShare = 0.005;
    constexpr int kChannelTolerance = 2;

    // A 24- or 32-bit BMP file, rows top first, pixels as 0xRRGGBB.
    struct SImage
    {
        int nWidth = 0, nHeight = 0;
        std::vector<uint32_t> vPixels;
        uint32_t At(int x, int y) const { return vPixels[size_t(y) * size_t(nWidth) + size_t(x)]; }
    };
    // False when the file is not such a BMP or is cut short.
    bool ReadBMP(const std::string &sPath, SImage &image);
    // Channel n (0 red, 1 green, 2 blue) of a pixel.
    int Channel(uint32_t c, int n);
    // The share of pixels with a channel further apart than the tolerance; 1 for different sizes.
    double DifferentShare(const SImage &a, const SImage &b);

    // The screen's pixels within {x, y, width, height}; false when they cannot be read.
    bool Grab(const std::string &sDisplay, const std::vector<int> &vRect, SImage &image);
    // The ink of a picture: the box around every pixel unlike its commonest colour (the background), with the
    // background pixels in it made 0xFF000000; empty when the picture is all background.
    SImage Ink(const SImage &image);
    bool operator==(const SImage &a, const SImage &b);
    // The ink of sText as a toolkit label in the default font draws it (fox_label, on an X server of its own with
    // HOME and FOXDIR at sHome); empty on failure. Comparing it with the Ink of a screen area that holds a line of
    // text and nothing else tells whether the line reads sText, wherever in the area it stands.
    SImage LabelInk(const std::string &sText, const std::string &sHome);

    // The share of pixel bytes of a 24- or 32-bit BMP file above mid-grey; -1 when it is no such file.
    double BrightShare(const std::string &sPath);

    // Stores the converter's path in the viewer's registry under the fresh home folder.
    void SeedConverter(const yol_test::CScratchDir &home, const std::string &sConverter);
}
