// Test support for the texture tool's windows: the program's application object for the test application, a
// shown main window per test with scripted message boxes, photograph crops and textures written to a scratch
// folder, and a probe for update handlers.
#pragma once

#include <fx.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FOXTestApp.h"
#include "FOXTestMessages.h"
#include "MipsmithWindow.h"
#include "TexViewWindow.h"
#include "YOLTestScratch.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace mipsmith_test
{

    // The full path of a photograph of opencv-doc's examples ("baboon.jpg", "fruits.jpg", "chicky_512.png"),
    // or "" when the package is not installed.
    std::string photograph(const char *name);

    // Pixels in the toolkit's colour layout (red in the lowest byte), row by row.
    struct Picture
    {
        int width = 0;
        int height = 0;
        std::vector<FXColor> pixels;

        FXColor at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    };

    // The width x height part of a photograph at (x, y); an empty picture when the photograph is missing.
    Picture cropOf(FXApp *app, const char *photo, int x, int y, int width, int height);
    bool savePng(const std::string &path, const Picture &picture);

    // An 8-bit RGBA texture of one surface holding the picture, without MIP levels.
    void textureOf(const Picture &picture, yoltexlib::CYOLTextureHeader &header, yoltexlib::CYOLTextureData &data);

    // The bytes of a version-1 .yol file (44-byte header) of an 8-bit RGBA texture without MIP levels.
    std::string versionOneYOL(const Picture &picture);

    // Answers the update messages of a window's handlers: records the last enable or disable command.
    class CUpdateProbe : public FXObject
    {
    public:
        enum EState
        {
            Untouched,
            Enabled,
            Disabled
        };
        long handle(FXObject *sender, FXSelector sel, void *ptr) override;
        EState state = Untouched;
    };

    // Each test gets a main window of its own, shown, with every message box scripted (Cancel unless a test
    // queues other answers) and a scratch folder.
    class MipsmithTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Writes a crop of a photograph as scratch/name (PNG); "" when the photograph is missing.
        std::string photoCrop(const std::string &name, const char *photo, int x, int y, int width, int height);
        // Opens a file as the command line does.
        texturetool::TexViewWindow *open(const std::string &path);
        // The documents in the order they were opened.
        std::vector<texturetool::TexViewWindow *> documents() const;
        // One update cycle of the surfaces bar.
        void updateSurfaces();
        // The state a window's update handler gives for `id`.
        CUpdateProbe::EState probe(FXSelector id);

        texturetool::MipsmithWindow *window = nullptr;
        fox_test::CScriptedMessages messages;
        yol_test::CScratchDir scratch;
    };

} // namespace mipsmith_test

// Skips the test when opencv-doc's photographs are not installed.
#define REQUIRE_PHOTOGRAPHS()                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (mipsmith_test::photograph("baboon.jpg").empty())                                                           \
        {                                                                                                              \
            GTEST_SKIP() << "opencv-doc's photographs are not installed";                                              \
        }                                                                                                              \
    } while (0)
