// The viewer's command line, identity and API names: tables of cases, no display.
#include "TovanCommandLine.h"
#include "TovanProgram.h"

#include <gtest/gtest.h>

namespace
{
    // Checks argument parsing, program names and file-format tables against fixed expectations.
    // ParseTovanCommandLine turns an argument list, program name first, into a start file, a
    // screenshot flag and a screenshot file. An API name passes through GetAPITypeFromName and
    // then GetAPITitleSuffix to become the end of the window title.
    struct SCase
    {
        std::vector<std::string> vArgs;
        std::string sStartFile;
        // Kept apart from the file name because "--screenshot=" without a name still sets the
        // flag.
        bool bScreenshot;
        std::string sScreenshotFile;
    };

    TEST(ViewerShellCommandLine, StartFileAndScreenshotSwitch)
    {
        // The last match wins, for model files and for the switch alike. A model file is known by
        // the end of its name in either case: a.MEK counts, dir.mek/readme does not.
        const SCase cases[] = {
            {{"YOLTovan"}, "", false, ""},
            {{"YOLTovan", "a.MEK", "b.dae"}, "b.dae", false, ""},
            {{"YOLTovan", "b.dae", "a.MEK"}, "a.MEK", false, ""},
            {{"YOLTovan", "notes.txt", "dir.mek/readme"}, "", false, ""},
            // The switch is compared with exact case: in capitals it is neither switch nor start file.
            {{"YOLTovan", "--SCREENSHOT=x.bmp"}, "", false, ""},
            // A switch naming a model file is never the start file.
            {{"YOLTovan", "--screenshot=x.mek"}, "", true, "x.mek"},
            {{"YOLTovan", "--screenshot=a.bmp", "m.mek", "--screenshot=b.bmp"}, "m.mek", true, "b.bmp"},
            {{"YOLTovan", "--screenshot="}, "", true, ""},
        };
        for (const SCase &c : cases)
        {
            const STovanCommandLine result = ParseTovanCommandLine(c.vArgs);
            EXPECT_EQ(c.sStartFile, result.sStartFile) << c.vArgs.back();
            EXPECT_EQ(c.bScreenshot, result.bScreenshot) << c.vArgs.back();
            EXPECT_EQ(c.sScreenshotFile, result.sScreenshotFile) << c.vArgs.back();
        }
    }

    TEST(ViewerShellProgram, VersionedNameAndTitleSuffixes)
    {
        EXPECT_EQ("YOLTovan v1.7 ", GetAppName());
        // The name ends in a space and the suffix begins with one, hence the two spaces.
        EXPECT_EQ(std::string("YOLTovan v1.7  - OpenGLES2"), GetAppName() + GetAPITitleSuffix(eAPIOGLES2));

        const struct
        {
            const char *pszName;
            EAPIType eType;
            const char *pszSuffix;
        } apis[] = {
            {"OGLES2", eAPIOGLES2, " - OpenGLES2"}, {"OGLES1", eAPIOGLES1, " - OpenGLES1"},
            {"OGL", eAPIOGL, " - OpenGL"},          {"DX9", eAPIDX9, " - DirectX9"},
            {"DX10", eAPIDX10, " - DirectX10"},     {"XYZ", eAPIOGLES2, " - OpenGLES2"},
            {"ogl", eAPIOGLES2, " - OpenGLES2"},
        };
        // Unknown names and names in the wrong case, such as "ogl", fall back to OpenGLES2.
        for (const auto &api : apis)
        {
            EXPECT_EQ(api.eType, GetAPITypeFromName(api.pszName)) << api.pszName;
            EXPECT_STREQ(api.pszSuffix, GetAPITitleSuffix(GetAPITypeFromName(api.pszName))) << api.pszName;
        }
        // A number outside the API types gets a text of its own, not the fallback used for names.
        EXPECT_STREQ(" - ERROR", GetAPITitleSuffix(5));
        EXPECT_STREQ(" - ERROR", GetAPITitleSuffix(-1));
        EXPECT_EQ("OGLES2", c_aApiNames[0]);
        EXPECT_EQ("DX10", c_aApiNames[3]);
    }

    TEST(ViewerShellProgram, FileTablesEndWithAnEmptyPattern)
    {
        for (const char **ppTable :
             {g_ppszTovanTextureFileFormats, g_ppszTovanEffectFileFormats, g_ppszTovanSaveFormats,
              g_ppszTovanImportFormats, g_ppszTovanOpenFormats, static_cast<const char **>(g_ppszFileFormats)})
        {
            // Strings come in pairs, pattern first and description second, so the walk steps by
            // two and index 4 is the third pattern. Without the empty pattern it would run past
            // the array.
            size_t n = 0;
            while (ppTable[n][0] != '\0')
                n += 2;
            EXPECT_GT(n, 0u);
        }
        EXPECT_STREQ("Corvane Effects files", g_ppszTovanEffectFileFormats[1]);
        EXPECT_STREQ("*.vsh;*.vert", g_ppszFileFormats[4]);
    }
}
