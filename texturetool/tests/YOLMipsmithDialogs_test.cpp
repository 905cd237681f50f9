// The finished texture tool as a user runs it: the real program on an X server of its own with a fresh home
// folder, opening a photograph in each image format it reads, its processing and file dialogs opened by their
// keys over a photograph and closed with Escape, an RGBA 8888 encode saved under a typed name, and the settings
// the dialogs leave behind. Every step's screen is kept in the build tree's artefacts/ folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FOXTestX11.h"
#include "MipsmithApp.h"
#include "MipsmithProgramDriver.h"
#include "MipsmithTestSupport.h"
#include "PixelType.h"
#include "TextureLoading.h"
#include "YOLTestProgram.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using mipsmith_test::kProgramClass;

namespace
{

    const int kStartTimeoutMs = 120000; // seven images, one of 2048 x 2048, MIP-mapped under AddressSanitizer
    const int kStepTimeoutMs = 60000;
    const int kEncodeTimeoutMs = 120000;

    const char *const kTruck = "/usr/share/assimp/models/glTF/CesiumMilkTruck/CesiumMilkTruck.png";
    const char *const kDuck = "/usr/share/assimp/models/Collada/duckCM.tga";
    const char *const kSydney = "/usr/share/assimp/models/MD2/sydney.bmp";

    // The settings the processing dialogs write when they close; the seeded settings leave them out.
    const char *const kPreprocessKeys[] = {"BumpMap", "BorderType", "BleedRedUint8", "BleedGreenUint8",
                                           "BleedBlueUint8"};
    const char *const kUntouchedKeys[] = {
        "SurfaceCheck",     "BleedRedUint16",  "BleedGreenUint16", "BleedBlueUint16",   "BleedRedUint32",
        "BleedGreenUint32", "BleedBlueUint32", "BleedRedFloat32",  "BleedGreenFloat32", "BleedBlueFloat32"};

    // A dialog a key opens over the active document.
    struct Dialog
    {
        const char *key;
        const char *title;
        const char *screenshot;
    };
    const Dialog kDialogs[] = {
        {"ctrl+p", "Preprocess Texture:", "YOLMipsmith_preprocess_dialog"},
        {"ctrl+t", "Transform...", "YOLMipsmith_transform_dialog"},
        {"ctrl+c", "Compose Cube Map", "YOLMipsmith_compose_dialog"},
        {"ctrl+a", "Open Texture with Alpha", "YOLMipsmith_open_alpha_dialog"},
    };

    class YOLMipsmithDialogs : public mipsmith_test::ProgramTest
    {
    protected:
        void SetUp() override
        {
            mipsmith_test::ProgramTest::SetUp();
            if (IsSkipped())
                return;
            if (!copyIn(mipsmith_test::photograph("fruits.jpg")) ||
                !copyIn(mipsmith_test::photograph("opencv-logo.png")))
                GTEST_SKIP() << "opencv-doc's photographs are not installed";
            if (!copyIn(kTruck) || !copyIn(kDuck) || !copyIn(kSydney))
                GTEST_SKIP() << "assimp-testmodels' textures are not installed";
            for (const char *made : {"gif:fruits.gif", "pcx:fruits.pcx"})
            {
                const yol_test::SRun run =
                    yol_test::RunProgram("/usr/bin/convert", {"fruits.jpg", made}, {work.Path(), {}, ""});
                ASSERT_EQ(run.nStatus, 0) << "ImageMagick's convert: " << run.sErr;
            }
        }

        // The first-run settings with OpenGL's RGBA 8888 as the current choice, without the keys the dialogs
        // write, so that the file left behind shows which ones they wrote.
        void seedSettings()
        {
            FXRegistry registry;
            Preferences preferences(&registry, yoltexlib::YOLTextureUtilities::getPointer());
            preferences.setDefaults();
            preferences.setCurrentAPI(yoltexlib::eAPI_OGL);
            preferences.setAPIPixelType(yoltexlib::ePT_OGL_RGBA_8888, yoltexlib::eAPI_OGL);
            registry.writeIntEntry("Program", "ShowSplash", 1);
            for (const char *key : kPreprocessKeys)
                registry.deleteEntry("Program", key);
            for (const char *key : kUntouchedKeys)
                registry.deleteEntry("Program", key);
            registry.deleteEntry("Program", "ResizeMode");
            ASSERT_TRUE(mipsmith_test::writeSettings(registry, home.Path()));
        }
    };

    TEST_F(YOLMipsmithDialogs, EveryFormatOpensTheDialogsOpenAndCloseByKeyAndAnEncodeIsSaved)
    {
        seedSettings();
        const std::vector<std::string> files = {"fruits.jpg", "opencv-logo.png", "CesiumMilkTruck.png", "duckCM.tga",
                                                "sydney.bmp", "fruits.gif",      "fruits.pcx"};
        fox_test::CProgramOnOwnDisplay program(YOLMIPSMITH_PROGRAM, files, options);
        ASSERT_TRUE(program.Started());

        // Every file opens before the splash; a file that fails would show its "File Open" box instead.
        const std::string splash = program.WaitForWindow(kProgramClass, kStartTimeoutMs, "");
        ASSERT_FALSE(splash.empty()) << program.Stderr();
        EXPECT_TRUE(program.WaitForWindow(kProgramClass, 0, "File Open").empty());
        ASSERT_TRUE(mipsmith_test::pressUntilClosed(program, splash, "", {"Return"}, kStepTimeoutMs))
            << program.Stderr();
        const std::string main = program.WaitForWindow(kProgramClass, kStepTimeoutMs, "YOLMipsmith v3.10 : fruits.pcx");
        ASSERT_FALSE(main.empty()) << program.Stderr();
        EXPECT_FALSE(program.Screenshot("YOLMipsmith_seven_formats").empty());

        for (const Dialog &dialog : kDialogs)
        {
            SCOPED_TRACE(dialog.title);
            const std::string shown =
                mipsmith_test::pressUntilShown(program, main, {dialog.key}, dialog.title, kStepTimeoutMs);
            ASSERT_FALSE(shown.empty()) << program.Stderr();
            EXPECT_FALSE(program.Screenshot(dialog.screenshot).empty());
            ASSERT_TRUE(mipsmith_test::pressUntilClosed(program, shown, dialog.title, {"Escape"}, kStepTimeoutMs))
                << program.Stderr();
        }

        // The stored RGBA 8888 is preselected: Return encodes it.
        const std::string encode =
            mipsmith_test::pressUntilShown(program, main, {"ctrl+e"}, "Encode Texture:", kStepTimeoutMs);
        ASSERT_FALSE(encode.empty()) << program.Stderr();
        EXPECT_FALSE(program.Screenshot("YOLMipsmith_encode_dialog_rgba8888").empty());
        ASSERT_TRUE(mipsmith_test::pressUntilClosed(program, encode, "Encode Texture:", {"Return"}, kStepTimeoutMs))
            << program.Stderr();
        const std::string save =
            mipsmith_test::pressUntilShown(program, main, {"ctrl+s"}, "Save Texture File", kEncodeTimeoutMs);
        ASSERT_FALSE(save.empty()) << program.Stderr();
        ASSERT_TRUE(mipsmith_test::typeFileName(program, save, work / "fruits8888.yol"));
        EXPECT_FALSE(program.Screenshot("YOLMipsmith_save_dialog").empty());
        ASSERT_TRUE(program.SendKeys(save, {"Return"}));
        ASSERT_FALSE(program.WaitForWindow(kProgramClass, kStepTimeoutMs, "YOLMipsmith v3.10 : fruits8888.yol").empty())
            << program.Stderr();
        EXPECT_FALSE(program.Screenshot("YOLMipsmith_saved_rgba8888").empty());

        EXPECT_EQ(mipsmith_test::quitUntilEnded(program, main, kStepTimeoutMs), 0) << program.Stderr();
        EXPECT_TRUE(yol_test::SanitizerClean({0, program.Stdout(), program.Stderr()})) << program.Stderr();

        LoadedTexture saved;
        loadColourAndAlpha(m_pApp, (work / "fruits8888.yol").c_str(), FXString::null, saved);
        EXPECT_EQ(saved.fileHeader.getPixelType(), yoltexlib::ePT_OGL_RGBA_8888);
        EXPECT_EQ(saved.fileHeader.getWidth(), 512u);
        EXPECT_EQ(saved.fileHeader.getHeight(), 480u);

        // The preprocess dialog wrote the normal-map scale, the border type and the 8-bit bleed colour, the
        // transform dialog the resize mode of a 2D texture; nothing else of theirs.
        mipsmith_test::Settings settings = mipsmith_test::readSettings(mipsmith_test::settingsFile(home.Path()));
        for (const char *key : kPreprocessKeys)
            EXPECT_EQ(settings["Program"].count(key), 1u) << key;
        EXPECT_EQ(settings["Program"].count("ResizeMode"), 1u);
        for (const char *key : kUntouchedKeys)
            EXPECT_EQ(settings["Program"].count(key), 0u) << key;
        EXPECT_EQ(settings["Program"]["eCurrentAPI"], std::to_string(int(yoltexlib::eAPI_OGL)));
        EXPECT_EQ(settings["Recent Files"]["FILE1"], work / "fruits8888.yol");
        EXPECT_EQ(settings["Recent Files"]["FILE2"], work / "fruits.pcx");
        EXPECT_EQ(settings["Recent Files"]["FILE8"], work / "fruits.jpg") << "every file opened";
    }

} // namespace
