// The texture tool as a user runs it: the real program on an X server of its own with a fresh home folder,
// opening photographs and a cube map from its command line under the splash, keyboard-driven, screenshots kept
// in the build tree's artefacts/ folder, and the settings it leaves behind.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FOXTestX11.h"
#include "MipsmithApp.h"
#include "MipsmithProgramDriver.h"
#include "MipsmithTestSupport.h"
#include "YOLTestProgram.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;

namespace
{

    using mipsmith_test::kProgramClass;
    // The limit applies to each single wait, not to a whole test, so a test that waits several
    // times may take several times as long.
    const int kStartTimeoutMs = 60000; // four photographs decoded and MIP-mapped under AddressSanitizer

    // The first-run defaults as the settings store writes them, read from an in-memory registry.
    std::map<std::string, std::string> defaultSettings()
    {
        // Nothing here reads or writes a settings file: the registry only collects what
        // setDefaults() puts into it.
        FXRegistry registry("unwritten", "unwritten");
        Preferences(&registry, yoltexlib::YOLTextureUtilities::getPointer()).setDefaults();
        std::map<std::string, std::string> entries;
        FXStringDict *program = registry.find("Program");
        // The dictionary is walked by slot: first() and next() skip empty slots and reach size()
        // at the end. Without a "Program" section the null check ends the loop at once, and the
        // map comes back empty.
        for (FXint pos = program ? program->first() : 0; program && pos < program->size(); pos = program->next(pos))
            entries[program->key(pos)] = program->data(pos);
        return entries;
    }

    class YOLMipsmithProgram : public mipsmith_test::ProgramTest
    {
    protected:
        void SetUp() override
        {
            mipsmith_test::ProgramTest::SetUp();
            // A skip in the base SetUp() returns only from that function, so it has to be asked
            // for here before any copying starts.
            if (IsSkipped())
                return;
            for (const char *photo : {"baboon.jpg", "fruits.jpg", "chicky_512.png"})
                if (!copyIn(mipsmith_test::photograph(photo)))
                    GTEST_SKIP() << "opencv-doc's photographs are not installed";
        }

        // sky.yol: a cube map of six photograph crops with its MIP chain.
        void writeSkyBox()
        {
            const char *const photos[] = {"baboon.jpg", "fruits.jpg", "chicky_512.png"};
            yoltexlib::CYOLTextureHeader header, face;
            yoltexlib::CYOLTextureData data, faceData;
            // The photographs repeat after three faces, but the crop moves on with i: faces 0 and
            // 3 both come from baboon.jpg, with offsets 0 and 192.
            for (int i = 0; i < 6; ++i)
            {
                mipsmith_test::textureOf(mipsmith_test::cropOf(m_pApp, photos[i % 3], 64 * i, 128, 128, 128), face,
                                         faceData);
                // The faces are joined in loop order, one surface behind the other, which is the
                // layout the header's surface count has to match.
                data.append(faceData);
            }
            // All faces share one size, so the last face's header can describe them all once the
            // surface count and the cube map flag are set. Both are set before the MIP chain is
            // built from header and data together.
            header = face;
            header.setNumSurfaces(6);
            header.setCubeMap(true);
            yoltexlib::YOLTextureUtilities::getPointer()->RegenerateMIPMaps(
                header, data, yoltexlib::YOLTextureUtilities::CountMipMaps(128, 128), 0);
            ASSERT_GT(yoltexlib::SaveYOL(header, data, CYOLTString((work / "sky.yol").c_str())), 0u);
        }
    };

    TEST_F(YOLMipsmithProgram, OpensItsArgumentsUnderTheSplashAndQuitsWithCtrlQLeavingItsSettings)
    {
        // The file must be in the work folder before the program starts, as it is the last
        // argument.
        writeSkyBox();
        fox_test::CProgramOnOwnDisplay program(YOLMIPSMITH_PROGRAM,
                                               {"baboon.jpg", "fruits.jpg", "chicky_512.png", "sky.yol"}, options);
        ASSERT_TRUE(program.Started());

        // The documents open before the splash, which Return closes.
        const std::string splash = program.WaitForWindow(kProgramClass, kStartTimeoutMs, "");
        ASSERT_FALSE(splash.empty()) << program.Stderr();
        ASSERT_TRUE(mipsmith_test::pressUntilClosed(program, splash, "", {"Return"}, kStartTimeoutMs))
            << program.Stderr();

        // The title follows the active document, the last one opened.
        const std::string main = program.WaitForWindow(kProgramClass, kStartTimeoutMs, "YOLMipsmith v3.10 : sky.yol");
        ASSERT_FALSE(main.empty()) << program.Stderr();
        EXPECT_FALSE(program.Screenshot("YOLMipsmith_four_documents").empty());

        // The program has to end before its collected output and its settings file are judged
        // below.
        EXPECT_EQ(mipsmith_test::quitUntilEnded(program, main, kStartTimeoutMs), 0) << program.Stderr();
        // The exit status was checked just above, so 0 is passed and only the output decides.
        EXPECT_TRUE(yol_test::SanitizerClean({0, program.Stdout(), program.Stderr()})) << program.Stderr();

        mipsmith_test::Settings settings = mipsmith_test::readSettings(mipsmith_test::settingsFile(home.Path()));
        // The check runs one way: each default must be stored with its value, while further
        // entries in "Program" are allowed.
        for (const auto &[key, value] : defaultSettings())
            EXPECT_EQ(settings["Program"][key], value) << key;
        EXPECT_EQ(settings["Program"]["ShowSplash"], "1");
        // The newest file comes first, so the order is the reverse of the arguments: baboon.jpg,
        // opened first, ends as FILE4. The whole section is compared, so an extra entry fails too.
        const std::map<std::string, std::string> recent = {{"FILE1", work / "sky.yol"},
                                                           {"FILE2", work / "chicky_512.png"},
                                                           {"FILE3", work / "fruits.jpg"},
                                                           {"FILE4", work / "baboon.jpg"}};
        EXPECT_EQ(settings["Recent Files"], recent);
    }

    TEST_F(YOLMipsmithProgram, AMissingFileIsReportedAndTheProgramRunsOnWithADDSFile)
    {
        // fruits.dds: DXT1 with its MIP chain, as ImageMagick writes it.
        const yol_test::SRun made =
            yol_test::RunProgram("/usr/bin/convert",
                                 {"fruits.jpg", "-resize", "256x256!", "-define", "dds:compression=dxt1", "-define",
                                  "dds:mipmaps=8", "fruits.dds"},
                                 {work.Path(), {}, ""});
        // What convert can write depends on its installation, so a failure skips the test. The "!"
        // forces 256 x 256 whatever the photograph's proportions, and halving that down to 1 x 1
        // gives the 8 smaller levels asked for: 128, 64, 32, 16, 8, 4, 2, 1.
        if (made.nStatus != 0)
            GTEST_SKIP() << "ImageMagick's convert cannot write DDS files here: " << made.sErr;

        // The missing file comes first, so that fruits.dds can open only if the program carries on
        // after the failure.
        fox_test::CProgramOnOwnDisplay program(YOLMIPSMITH_PROGRAM, {"missing.yol", "fruits.dds"}, options);
        ASSERT_TRUE(program.Started());

        const std::string error = program.WaitForWindow(kProgramClass, kStartTimeoutMs, "File Open");
        ASSERT_FALSE(error.empty()) << program.Stderr();
        EXPECT_FALSE(program.Screenshot("YOLMipsmith_missing_file").empty());
        // Files open ahead of the splash, so this box is dismissed before the splash is waited
        // for.
        ASSERT_TRUE(mipsmith_test::pressUntilClosed(program, error, "File Open", {"Return"}, kStartTimeoutMs))
            << program.Stderr();

        const std::string splash = program.WaitForWindow(kProgramClass, kStartTimeoutMs, "");
        ASSERT_FALSE(splash.empty()) << program.Stderr();
        ASSERT_TRUE(mipsmith_test::pressUntilClosed(program, splash, "", {"Return"}, kStartTimeoutMs))
            << program.Stderr();
        const std::string main =
            program.WaitForWindow(kProgramClass, kStartTimeoutMs, "YOLMipsmith v3.10 : fruits.dds");
        // A title naming fruits.dds shows that the second argument became the active document.
        ASSERT_FALSE(main.empty()) << program.Stderr();
        EXPECT_FALSE(program.Screenshot("YOLMipsmith_dds_document").empty());
        // A file that failed to open must not change the exit status, which is still 0.
        EXPECT_EQ(mipsmith_test::quitUntilEnded(program, main, kStartTimeoutMs), 0) << program.Stderr();
        EXPECT_TRUE(yol_test::SanitizerClean({0, program.Stdout(), program.Stderr()})) << program.Stderr();
    }

} // namespace
