// The settings store against the registry file the toolkit writes in a fresh home folder.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Preferences.h"
#include "ThrownMessage.h"
#include "YOLTestScratch.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using testutil::thrownMessage;
using yoltexlib::E_API;
using yoltexlib::Pixel;

namespace
{

    // The blank becomes part of the registry's file name, so registryFile() has to use this same
    // constant to find the file.
    const char *const kAppName = "YOLMipsmith v3.10 "; // with its trailing blank
    const char *const kVendor = "Tessaline Technologies";

    // A fresh home folder (and system settings folder) for the registry of one test.
    class PreferencesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Only variables that are set get an entry, which lets TearDown tell an unset variable
            // from an empty one.
            for (const char *name : {"HOME", "FOXDIR"})
                if (const char *value = std::getenv(name))
                    saved[name] = value;
            // The registry member is already constructed when this runs, so the folder takes
            // effect when the registry reads or writes. Nothing may do either before this point.
            setenv("HOME", home.Path().c_str(), 1);
            setenv("FOXDIR", (home / "system").c_str(), 1);
        }
        void TearDown() override
        {
            // A variable without a saved value is removed again; otherwise later tests in the
            // process would keep looking in this test's folder.
            for (const char *name : {"HOME", "FOXDIR"})
            {
                if (saved.count(name))
                    setenv(name, saved[name].c_str(), 1);
                else
                    unsetenv(name);
            }
        }

        std::string registryFile() const { return home / ".foxrc" + "/" + kVendor + "/" + kAppName; }

        // Writes the registry file with section "Program" holding `lines` and reads it.
        void seed(const std::string &lines)
        {
            // The vendor folder does not exist in a fresh home, and the file cannot be written
            // without it.
            std::filesystem::create_directories(home / ".foxrc" + "/" + kVendor);
            // A failed ASSERT returns from this helper only; the calling test goes on.
            ASSERT_TRUE(yol_test::WriteFileBytes(registryFile(), "[Program]\n" + lines));
            ASSERT_TRUE(registry.read());
        }

        // The key=value lines of section "Program" of the file written by the registry.
        std::map<std::string, std::string> writtenEntries()
        {
            std::map<std::string, std::string> entries;
            // Settings live in memory until write() puts them in the file, so this has to come
            // before the file is read.
            EXPECT_TRUE(registry.write());
            std::istringstream text(yol_test::ReadFileBytes(registryFile()));
            std::string line, section;
            while (std::getline(text, line))
            {
                // The heading is kept with its brackets and applies to the lines after it until
                // the next heading. Entries are split at the first equals sign, so NumMIPMaps=-1
                // gives the key NumMIPMaps and the value -1, and a value may itself contain an
                // equals sign.
                if (!line.empty() && line[0] == '[')
                    section = line;
                else if (section == "[Program]" && line.find('=') != std::string::npos)
                    entries[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
            }
            return entries;
        }

        // Declared first and so destroyed last, after the registry and preferences that work in
        // it.
        yol_test::CScratchDir home;
        std::map<std::string, std::string> saved;
        // Has to stay above preferences, whose initialiser takes this object's address.
        FXRegistry registry{kAppName, kVendor};
        Preferences preferences{&registry, yoltexlib::YOLTextureUtilities::getPointer()};
    };

    // The cast lets a test count through the APIs and also pass numbers that no API has, such as 0
    // or 9.
    E_API api(int i)
    {
        return static_cast<E_API>(i);
    }

    TEST_F(PreferencesTest, DefaultsReadBackThroughEveryGetterAndStandInTheRegistryFile)
    {
        preferences.setDefaults();

        struct Expected
        {
            const char *key;
            const char *value;
        };
        // A setting kept for each API has the API's name joined directly to the setting's name,
        // with no separator. The 37 rows match the 37 writes counted in the test of failing
        // defaults further down.
        const Expected file[] = {
            {"eCurrentAPI", "1"},
            {"OpenGL ES 1.xPixelType", "25"},
            {"OpenGL ES 2.0PixelType", "25"},
            {"Direct3D MobilePixelType", "13"},
            {"OpenGLPixelType", "25"},
            {"DirectX 9PixelType", "13"},
            {"DirectX 10PixelType", "132"},
            {"OpenVGPixelType", "180"},
            {"KRBPixelType", "13"},
            {"NumMIPMaps", "-1"},
            {"OpenGL ES 1.xVerticalFlip", "true"},
            {"OpenGL ES 2.0VerticalFlip", "true"},
            {"Direct3D MobileVerticalFlip", "false"},
            {"OpenGLVerticalFlip", "true"},
            {"DirectX 9VerticalFlip", "false"},
            {"DirectX 10VerticalFlip", "false"},
            {"OpenVGVerticalFlip", "true"},
            {"KRBVerticalFlip", "false"},
            {"YOLTCMode", "0"},
            {"YOLTCIterations", "8"},
            {"ETCMode", "3"},
            {"ResizeMode", "2"},
            {"MakeSquare", "false"},
            {"BumpMap", "1"},
            {"BorderType", "0"},
            {"BleedRedUint8", "0"},
            {"BleedGreenUint8", "0"},
            {"BleedBlueUint8", "0"},
            {"BleedRedUint16", "0"},
            {"BleedGreenUint16", "0"},
            {"BleedBlueUint16", "0"},
            {"BleedRedUint32", "0"},
            {"BleedGreenUint32", "0"},
            {"BleedBlueUint32", "0"},
            {"BleedRedFloat32", "0"},
            {"BleedGreenFloat32", "0"},
            {"BleedBlueFloat32", "0"},
        };
        const std::map<std::string, std::string> entries = writtenEntries();
        // The loop below only proves that the listed keys are there; the count proves that nothing
        // else was written.
        EXPECT_EQ(entries.size(), std::size(file));
        for (const Expected &e : file)
        {
            const auto found = entries.find(e.key);
            ASSERT_NE(found, entries.end()) << e.key;
            EXPECT_EQ(found->second, e.value) << e.key;
        }

        // The same values through the getters.
        const int pixelTypes[] = {25, 25, 13, 25, 13, 132, 180, 13};
        // Both arrays follow the API numbers, which start at 1, hence the i - 1 below. API 6, for
        // instance, expects pixel type 132 and no flip, as the DirectX 10 rows above do.
        const bool flips[] = {true, true, false, true, false, false, true, false};
        for (int i = 1; i <= 8; ++i)
        {
            EXPECT_EQ(preferences.getAPIPixelType(api(i)), pixelTypes[i - 1]) << i;
            EXPECT_EQ(preferences.getAPIVerticalFlip(api(i)), flips[i - 1]) << i;
        }
        EXPECT_EQ(preferences.getCurrentAPI(), yoltexlib::eAPI_OGLES1);
        EXPECT_EQ(preferences.getNumMIPMaps(), -1);
        EXPECT_EQ(preferences.getYOLTCMode(), 0);
        EXPECT_EQ(preferences.getYOLTCIterations(), 8);
        EXPECT_EQ(preferences.getETCMode(), 3);
        EXPECT_EQ(preferences.getResizeMode(), 2);
        EXPECT_FALSE(preferences.getMakeSquare());
        EXPECT_EQ(preferences.getBumpMapValue(), 1.0f);
        EXPECT_EQ(preferences.getBorderType(), 0);
        // The defaults write no entry for this setting, so false is what the getter gives for a
        // missing one.
        EXPECT_FALSE(preferences.getSurfaceCheck());
        const Pixel<unsigned char> c8 = preferences.getBleedColour<unsigned char>();
        // The channels are unsigned, so a sum of 0 means each of them is 0.
        EXPECT_EQ(c8.Red + c8.Green + c8.Blue, 0);
        // Alpha has no entry in the file. The getter supplies the full value of the channel type:
        // 255 here, then 65535 and 4294967295 for the wider ones.
        EXPECT_EQ(c8.Alpha, 255);
        EXPECT_EQ(preferences.getBleedColour<unsigned short>().Alpha, 65535);
        EXPECT_EQ(preferences.getBleedColour<unsigned int>().Alpha, 4294967295u);
        // The defaults store no chooser location either, so the caller's path comes back.
        EXPECT_EQ(preferences.getLoadDirectory("/start").text(), std::string("/start"));
    }

    TEST_F(PreferencesTest, HandEditedValuesOutsideTheirRangeAreRefused)
    {
        struct Case
        {
            // Lines for the "Program" section, each with its line end; an empty text leaves the
            // section without entries.
            const char *seeded;
            bool resize; // else the current API
            // An empty message means the getter must not throw.
            const char *message;
        };
        // The cases sit on both sides of the limits: an API has to be 1 to 8 and a resize mode 0
        // to 2. A missing API is an error too, not a reason to fall back to a default.
        const Case cases[] = {
            {"eCurrentAPI=9\n", false, "Couldn't retrieve API."},
            {"eCurrentAPI=0\n", false, "Couldn't retrieve API."},
            {"", false, "Couldn't retrieve API."}, // missing
            {"eCurrentAPI=8\n", false, ""},
            {"ResizeMode=-1\n", true, "A valid resize mode could not be retrieved."},
            {"ResizeMode=3\n", true, "A valid resize mode could not be retrieved."},
            {"ResizeMode=0\n", true, ""},
        };
        for (const Case &c : cases)
        {
            seed(c.seeded);
            if (c.resize)
                EXPECT_EQ(thrownMessage([&] { preferences.getResizeMode(); }), c.message) << c.seeded;
            else
                EXPECT_EQ(thrownMessage([&] { preferences.getCurrentAPI(); }), c.message) << c.seeded;
            // Drops the entries held in memory. Otherwise the case with the missing key could be
            // answered by the eCurrentAPI=0 seeded just before it.
            registry.clear();
        }
    }

    TEST_F(PreferencesTest, BleedColoursOnAnEmptyRegistryAreBlackAndOpaque)
    {
        // setDefaults() has not run here, so the getter itself has to fill in the missing
        // channels.
        const Pixel<float> colour = preferences.getBleedColour<float>();
        EXPECT_EQ(colour.Red, 0.0f);
        EXPECT_EQ(colour.Green, 0.0f);
        EXPECT_EQ(colour.Blue, 0.0f);
        EXPECT_EQ(colour.Alpha, 1.0f);
    }

    TEST_F(PreferencesTest, BleedColoursKeepTheirChannelsButNeverStoreAlpha)
    {
        // 4294967295 and 2147483648 do not fit a signed 32-bit integer, so they show that the
        // upper half of the range survives being stored. The alpha of 3 is there to be ignored.
        preferences.setBleedColour(Pixel<unsigned int>{4294967295u, 7u, 2147483648u, 3u});
        preferences.setBleedColour(Pixel<unsigned short>{65535, 1, 2, 3});
        // 1.5 lies above the usual 0 to 1 range and has to come back unclamped. The alpha of 0 has
        // to come back as 1.
        preferences.setBleedColour(Pixel<float>{0.25f, 0.5f, 1.5f, 0.0f});
        const Pixel<unsigned int> c32 = preferences.getBleedColour<unsigned int>();
        EXPECT_EQ(c32.Red, 4294967295u);
        EXPECT_EQ(c32.Green, 7u);
        EXPECT_EQ(c32.Blue, 2147483648u);
        EXPECT_EQ(c32.Alpha, 4294967295u);
        EXPECT_EQ(preferences.getBleedColour<unsigned short>().Red, 65535);
        const Pixel<float> cf = preferences.getBleedColour<float>();
        EXPECT_EQ(cf.Blue, 1.5f);
        EXPECT_EQ(cf.Alpha, 1.0f);
        const std::map<std::string, std::string> entries = writtenEntries();
        // Three channels for each of the three types set above. The 8-bit colour was not set and
        // has no entries.
        EXPECT_EQ(entries.size(), 9u);
        EXPECT_EQ(entries.count("BleedAlphaUint32"), 0u);
    }

    TEST_F(PreferencesTest, ChooserLocationsHoldWholePathsAndFallBackToTheCallersDefault)
    {
        // With nothing stored, a null default gives an empty string.
        EXPECT_TRUE(preferences.getLoadDirectory(nullptr).empty());
        EXPECT_EQ(preferences.getSaveDirectory("/here").text(), std::string("/here"));
        // The file name and the blank in the folder name are both kept; the path is not cut down
        // to its folder.
        EXPECT_TRUE(preferences.setLoadDirectory("/data/a b/a.png"));
        EXPECT_TRUE(preferences.setSaveDirectory("/out/t.yol"));
        // A stored location wins over the caller's default, and the null default on the next line
        // is likewise not needed.
        EXPECT_EQ(preferences.getLoadDirectory("/here").text(), std::string("/data/a b/a.png"));
        EXPECT_EQ(preferences.getSaveDirectory(nullptr).text(), std::string("/out/t.yol"));
    }

    // A registry whose writes fail from the n-th on (counting from 1), as a full or read-only store would.
    class FailingPreferences : public Preferences
    {
    public:
        FailingPreferences(FXRegistry *registry, int failFrom)
            : Preferences(registry, yoltexlib::YOLTextureUtilities::getPointer()), failFrom(failFrom)
        {
        }
        // Counts attempts, including the refused ones, so a test can see how far a run of writes
        // got.
        int writes = 0;

    protected:
        // pass() stands on the left, so a refused write is counted but never reaches the registry.
        // The other three overrides work the same way.
        bool writeInt(const char *key, int value) override { return pass() && Preferences::writeInt(key, value); }
        bool writeBool(const char *key, bool value) override { return pass() && Preferences::writeBool(key, value); }
        bool writeReal(const char *key, double value) override { return pass() && Preferences::writeReal(key, value); }
        bool writeString(const char *key, const char *value) override
        {
            return pass() && Preferences::writeString(key, value);
        }

    private:
        // The count goes up before the comparison, so the first write is number 1. A failFrom of 1
        // refuses everything; 10 lets nine writes through and refuses all later ones.
        bool pass() { return ++writes < failFrom; }
        int failFrom;
    };

    TEST_F(PreferencesTest, EverySetterReportsAFailedWriteWithItsOwnText)
    {
        // Refuses from the very first write, so each setter fails at once.
        FailingPreferences failing(&registry, 1);
        struct Case
        {
            // The lambdas hold failing by reference, so they may only be called while it is in
            // scope, as the loop below does.
            std::function<void()> set;
            const char *message;
        };
        const Case cases[] = {
            {[&] { failing.setCurrentAPI(yoltexlib::eAPI_OGL); }, "Couldn't store API."},
            {[&] { failing.setAPIPixelType(yoltexlib::ePT_YOLTC4, yoltexlib::eAPI_DX9); },
             "Couldn't store pixel type preference."},
            {[&] { failing.setAPIVerticalFlip(true, yoltexlib::eAPI_OGL); },
             "Couldn't store vertical flip preference."},
            {[&] { failing.setNumMIPMaps(3); }, "Couldn't store number of MIP-map levels."},
            {[&] { failing.setYOLTCMode(1); }, "Couldn't store YOLTC encoding mode."},
            {[&] { failing.setYOLTCIterations(4); }, "Couldn't store YOLTC iterations."},
            {[&] { failing.setETCMode(2); }, "Couldn't store ETC compression mode."},
            {[&] { failing.setResizeMode(1); }, "Couldn't store resize mode."},
            {[&] { failing.setBumpMapValue(2.0f); }, "Couldn't store bump map value."},
            {[&] { failing.setBorderType(1); }, "Couldn't store border type."},
            {[&] {
                 // The pixel's channel type selects the overload, and with it both the keys and
                 // the text of the message. The four bleed colour cases differ in nothing else.
                 failing.setBleedColour(Pixel<unsigned char>{1, 2, 3, 4});
             },
             "Couldn't store uint8 bleed colour."},
            {[&] {
                 failing.setBleedColour(Pixel<unsigned short>{1, 2, 3, 4});
             },
             "Couldn't store uin16 bleed colour."},
            {[&] {
                 failing.setBleedColour(Pixel<unsigned int>{1, 2, 3, 4});
             },
             "Couldn't store uint32 bleed colour."},
            {[&] {
                 failing.setBleedColour(Pixel<float>{1, 2, 3, 4});
             },
             "Couldn't store float bleed colour."},
            {[&] { failing.setSurfaceCheck(true); }, "Couldn't store surface check preference."},
        };
        for (const Case &c : cases)
            EXPECT_EQ(thrownMessage(c.set), c.message);
        EXPECT_FALSE(failing.setLoadDirectory("/a.png")); // reported, not thrown
        EXPECT_FALSE(failing.setSaveDirectory("/b.yol"));
        // None of the refused values may have slipped into the registry.
        EXPECT_TRUE(writtenEntries().empty());
    }

    TEST_F(PreferencesTest, AnAPIOutsideOneToEightIsRefusedWithoutWriting)
    {
        // The nearest numbers outside the range at both ends, plus a negative one. They give the
        // same text as a failed write, although this store accepts writes, so the check has to
        // come before the write.
        for (int value : {0, 9, -1})
            EXPECT_EQ(thrownMessage([&] { preferences.setCurrentAPI(api(value)); }), "Couldn't store API.");
        EXPECT_TRUE(writtenEntries().empty());
    }

    TEST_F(PreferencesTest, DefaultsStopAtTheFirstFailingWriteWithThatWritesText)
    {
        // Writes in order: 1 API, 8 pixel types, MIP count, 8 flips, 4 encoder and resize settings,
        // make-square, bump map, border, then three channels for each of the four bleed colours.
        struct Case
        {
            // The number of the first write to be refused, counted from 1.
            int failingWrite;
            const char *message;
        };
        // Added up, the order above puts the API at write 1, pixel types at 2 to 9, the MIP count
        // at 10, flips at 11 to 18, the single settings at 19 to 25 and the colours at 26 to 37,
        // three writes each. Write 37 is the last channel of the float colour, so a failure there
        // must be reported as well. 38 lies past the end, so nothing fails.
        const Case cases[] = {
            {1, "Couldn't store API."},
            {2, "Couldn't store pixel type preference."},
            {9, "Couldn't store pixel type preference."},
            {10, "Couldn't store number of MIP-map levels."},
            {11, "Couldn't store vertical flip preference."},
            {19, "Couldn't store YOLTC encoding mode."},
            {20, "Couldn't store YOLTC iterations."},
            {21, "Couldn't store ETC compression mode."},
            {22, "Couldn't store resize mode."},
            {23, "Couldn't store make square preference."},
            {24, "Couldn't store bump map value."},
            {25, "Couldn't store border type."},
            {26, "Couldn't store uint8 bleed colour."},
            {29, "Couldn't store uin16 bleed colour."},
            {32, "Couldn't store uint32 bleed colour."},
            {37, "Couldn't store float bleed colour."},
            {38, ""},
        };
        for (const Case &c : cases)
        {
            // Each case starts from an empty registry, without the values the previous one managed
            // to store.
            registry.clear();
            FailingPreferences failing(&registry, c.failingWrite);
            EXPECT_EQ(thrownMessage([&] { failing.setDefaults(); }), c.message) << c.failingWrite;
            // Stopping at the refused write leaves the count equal to its number, as with 10 for
            // the MIP count. A higher count would mean that setDefaults() carried on after the
            // failure. For 38 the run completes with 37 writes, hence the minimum.
            EXPECT_EQ(failing.writes, std::min(c.failingWrite, 37)) << c.failingWrite;
        }
    }

} // namespace
