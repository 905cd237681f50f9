// The texture tool encoding and saving as a user does it: the real program on an X server of its own with a
// fresh home folder seeded with the first-run settings and the format to try, keyboard and mouse driven, a screenshot
// of the "Both" tab kept in artefacts/, and the saved file compared byte for byte with the library's own encode of the
// same pixels and settings.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FOXTestX11.h"
#include "MipsmithApp.h"
#include "MipsmithProgramDriver.h"
#include "MipsmithTestSupport.h"
#include "PFParams.h"
#include "TextureLoading.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using mipsmith_test::kProgramClass;
using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;

namespace
{

    const int kStartTimeoutMs = 60000;
    const int kEncodeTimeoutMs = 240000; // a 512 x 512 photograph with its chain, under AddressSanitizer

    // One demonstration: the settings the dialog opens with and what Return then encodes.
    struct Demo
    {
        const char *name;
        int api;      // the stored current API
        int type;     // the API's stored pixel type
        int etcMode;  // the stored ETC method
        bool flipped; // the API's first-run flip setting
    };

    // YOLTC iterations of the demonstrations: the first-run 8 take minutes under AddressSanitizer on a
    // 512 x 512 chain, so the settings are seeded with the first-run values but this one.
    const int kDemoYOLTCIterations = 0;

    const Demo kDemos[] = {
        {"yoltc4_opengles1", yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_YOLTC4, 3, true},
        {"etc_fast_opengles2", yoltexlib::eAPI_OGLES2, yoltexlib::ePT_ETC_RGB_4BPP, 0, true},
        {"dxt5_directx9", yoltexlib::eAPI_DX9, yoltexlib::ePT_DXT5, 3, false},
        {"bc3_directx10", yoltexlib::eAPI_DX10, yoltexlib::ePT_BC3_UNORM, 3, false},
        {"rgba8888_opengl", yoltexlib::eAPI_OGL, yoltexlib::ePT_OGL_RGBA_8888, 3, true},
    };

    class YOLMipsmithEncodeDemo : public mipsmith_test::ProgramTest, public testing::WithParamInterface<Demo>
    {
    protected:
        void SetUp() override
        {
            mipsmith_test::ProgramTest::SetUp();
            if (IsSkipped())
                return;
            if (!copyIn(mipsmith_test::photograph("baboon.jpg")))
                GTEST_SKIP() << "opencv-doc's photographs are not installed";
        }

        // The first-run settings with the demonstration's API, pixel type, ETC method and the YOLTC iterations,
        // as the program's registry file.
        void seedSettings(const Demo &demo)
        {
            FXRegistry registry;
            Preferences preferences(&registry, yoltexlib::YOLTextureUtilities::getPointer());
            preferences.setDefaults();
            preferences.setCurrentAPI(yoltexlib::E_API(demo.api));
            preferences.setAPIPixelType(yoltexlib::PixelType(demo.type), yoltexlib::E_API(demo.api));
            preferences.setETCMode(demo.etcMode);
            preferences.setYOLTCIterations(kDemoYOLTCIterations);
            registry.writeIntEntry("Program", "ShowSplash", 1);
            ASSERT_TRUE(mipsmith_test::writeSettings(registry, home.Path()));
        }

        // The library's own encode of the photograph as the document holds it: every MIP level, the stored
        // YOLTC options, the flip, written as a .yol file. The library works while the program runs.
        std::future<std::string> referenceEncode(const Demo &demo)
        {
            auto loaded = std::make_shared<LoadedTexture>();
            loadColourAndAlpha(m_pApp, (work / "baboon.jpg").c_str(), FXString::null, *loaded);
            const std::string path = scratch / "reference.yol";
            return std::async(
                std::launch::async,
                [loaded, demo, path]
                {
                    yoltexlib::YOLTextureUtilities &library = *yoltexlib::YOLTextureUtilities::getPointer();
                    const unsigned int levels = yoltexlib::YOLTextureUtilities::CountMipMaps(512, 512);
                    if (loaded->inputHeader.getMipMapCount() != levels)
                        library.RegenerateMIPMaps(loaded->inputHeader, loaded->data, levels, 0);
                    CYOLTextureHeader output = loaded->inputHeader;
                    output.setTwiddled(false);
                    output.setMipMapCount(levels);
                    output.setPixelType(yoltexlib::PixelType(demo.type));
                    output.setFlipped(demo.flipped);
                    CYOLTextureData data;
                    yoltexlib::YOLTCPFParams yoltc(yoltexlib::PixelType(demo.type), yoltexlib::eYOLTC_NORMAL,
                                                   kDemoYOLTCIterations);
                    library.setPFParams(yoltexlib::YOLTextureUtilities::isYOLTC(output.getPixelType()) ? &yoltc
                                                                                                       : nullptr);
                    library.CompressYOL(loaded->inputHeader, loaded->data, output, data,
                                        demo.type == yoltexlib::ePT_ETC_RGB_4BPP ? demo.etcMode : 3);
                    library.setPFParams(nullptr);
                    if (yoltexlib::SaveYOL(output, data, CYOLTString(path.c_str())) == 0)
                        return std::string();
                    return yol_test::ReadFileBytes(path);
                });
        }

        yol_test::CScratchDir scratch;
    };

    TEST_P(YOLMipsmithEncodeDemo, EncodesWithTheStoredChoiceAndSavesTheLibrarysBytes)
    {
        const Demo &demo = GetParam();
        seedSettings(demo);
        std::future<std::string> reference = referenceEncode(demo);
        fox_test::CProgramOnOwnDisplay program(YOLMIPSMITH_PROGRAM, {"baboon.jpg"}, options);
        ASSERT_TRUE(program.Started());

        const std::string splash = program.WaitForWindow(kProgramClass, kStartTimeoutMs, "");
        ASSERT_FALSE(splash.empty()) << program.Stderr();
        ASSERT_TRUE(mipsmith_test::pressUntilClosed(program, splash, "", {"Return"}, kStartTimeoutMs))
            << program.Stderr();
        const std::string main =
            program.WaitForWindow(kProgramClass, kStartTimeoutMs, "YOLMipsmith v3.10 : baboon.jpg");
        ASSERT_FALSE(main.empty()) << program.Stderr();

        const std::string dialog =
            mipsmith_test::pressUntilShown(program, main, {"ctrl+e"}, "Encode Texture:", kStartTimeoutMs);
        ASSERT_FALSE(dialog.empty()) << program.Stderr();
        ASSERT_TRUE(mipsmith_test::pressUntilClosed(program, dialog, "Encode Texture:", {"Return"}, kStartTimeoutMs))
            << program.Stderr();

        // Keys typed while the encode still runs may be lost.
        const std::string save =
            mipsmith_test::pressUntilShown(program, main, {"ctrl+s"}, "Save Texture File", kEncodeTimeoutMs);
        ASSERT_FALSE(save.empty()) << program.Stderr();
        ASSERT_TRUE(mipsmith_test::typeFileName(program, save, work / "out.yol"));
        ASSERT_TRUE(program.SendKeys(save, {"Return"}));
        ASSERT_FALSE(program.WaitForWindow(kProgramClass, kStartTimeoutMs, "YOLMipsmith v3.10 : out.yol").empty())
            << program.Stderr();
        EXPECT_FALSE(program.Screenshot(std::string("YOLMipsmith_encoded_") + demo.name).empty());

        EXPECT_EQ(mipsmith_test::quitUntilEnded(program, main, kStartTimeoutMs), 0) << program.Stderr();
        EXPECT_TRUE(yol_test::SanitizerClean({0, program.Stdout(), program.Stderr()})) << program.Stderr();

        const std::string saved = yol_test::ReadFileBytes(work / "out.yol");
        const std::string expected = reference.get();
        ASSERT_EQ(saved.size(), expected.size());
        EXPECT_TRUE(saved == expected) << "out.yol differs from the library's encode";
    }

    INSTANTIATE_TEST_SUITE_P(Formats, YOLMipsmithEncodeDemo, testing::ValuesIn(kDemos),
                             [](const testing::TestParamInfo<Demo> &info) { return std::string(info.param.name); });

} // namespace
