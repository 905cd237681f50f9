// The built-in effect library and the empty effect file: every library file, written out, reads and links on the
// driver; the texts are CR LF with the header lines; the resource file finds them with no disk file; the template
// reads only once its names are filled in; effect names are checked case-sensitively.
#include <cstring>

#include "GLTestHarness.h"
#include "GOBOShaderLibrary.h"
#include "OGLUtils.h"
#include "YOLTGOBOEffect.h"
#include "YOLTGOBOSemanticsInfo.h"
#include "YOLTMemoryFileSystem.h"
#include "YOLTResourceFile.h"
#include "YOLTShaderSourceAdaptation.h"
#include "YOLTestScratch.h"

namespace
{
    // What the tests expect of one library file: its registered name, the one effect in it and the
    // text of its DESCRIPTION line.
    struct SLibraryFile
    {
        const char *pszFile;
        const char *pszEffect;
        const char *pszDescription;
        const char *pszUnknown = ""; // the semantics the viewer does not feed, as "variable SEMANTIC;" each
    };
    // The rows must stand in the order of GOBOShaderLibrary::c_apszFileNames, because the two are
    // compared index by index. A file added to the library needs a row here, or the loop up to
    // c_nFiles would run past the end of this table.
    const SLibraryFile c_aFiles[] = {
        {"AnisotropicLighting.gobo", "AnisotropicLighting", "Anisotropic Lighting Example"},
        {"Bumpmap.gobo", "Bumpmapping", "Bumpmap Example"},
        {"CellShading.gobo", "CellShading", "Cell Shading Example"},
        {"ComplexLighting.gobo", "ComplexLighting", "Complex Lighting Example", "LightSel LIGHTSEL;"},
        {"FastTnL.gobo", "FastTnL", "Fast Transformation and Lighting Example"},
        {"Fog.gobo", "Fog", "Fog Effect Example",
         "FogMode FOGMODE;FogColour FOGCOLOR;FogDensity FOGDENSITY;FogEnd FOGEND;FogRcpEndStartDiff FOG_RESD;"},
        {"FresnelReflection.gobo", "FresnelReflection", "Fresnel Reflections Example"},
        {"Iridescence.gobo", "Iridescence", "Iridescence Example"},
        {"Refraction.gobo", "Refraction", "Refraction Example"},
        {"Texturing.gobo", "Texturing", "Texturing Example"}};

    // Gives an empty string for a name that is not registered, so callers can test for a missing
    // file with empty().
    std::string Registered(const char *pszFile)
    {
        const void *pData = nullptr;
        uint32_t nSize = 0;
        if (!CYOLTMemoryFileSystem::GetFile(pszFile, &pData, &nSize))
            return "";
        // The length is passed on, so a zero byte inside the text would be kept. That is what lets
        // the search for '\0' below find one.
        return std::string(static_cast<const char *>(pData), nSize);
    }

    TEST(EffectLibrary, TextsAreRegisteredInOrderWithCrLfAndTheirHeader)
    {
        // The ten stand together in the table, in the library's order.
        int nFirst = -1;
        for (int i = 0; i < CYOLTMemoryFileSystem::GetNumFiles(); ++i)
            if (std::strcmp(CYOLTMemoryFileSystem::GetFilename(i), "AnisotropicLighting.gobo") == 0)
                nFirst = i;
        // Must hold before the loop, which adds the index to nFirst; -1 would shift each lookup by
        // one.
        ASSERT_GE(nFirst, 0);
        for (size_t i = 0; i < GOBOShaderLibrary::c_nFiles; ++i)
        {
            SCOPED_TRACE(c_aFiles[i].pszFile);
            EXPECT_STREQ(GOBOShaderLibrary::c_apszFileNames[i], c_aFiles[i].pszFile);
            EXPECT_STREQ(CYOLTMemoryFileSystem::GetFilename(nFirst + int(i)), c_aFiles[i].pszFile);
            const std::string sText = Registered(c_aFiles[i].pszFile);
            ASSERT_FALSE(sText.empty());
            EXPECT_EQ(sText.find('\0'), std::string::npos);
            // A line feed at position 0 has nothing before it, so n > 0 is tested before sText[n -
            // 1] is read. The ASSERT stops at the first bare line feed instead of reporting each
            // one in the file.
            for (size_t n = 0; n < sText.size(); ++n)
            {
                if (sText[n] == '\n')
                {
                    ASSERT_TRUE(n > 0 && sText[n - 1] == '\r') << "bare line feed at " << n;
                }
            }
            // The last line must be ended too, which the loop above does not show.
            EXPECT_EQ(sText.substr(sText.size() - 2), "\r\n");
            EXPECT_NE(sText.find("VERSION\t\t00.00.00.00\r\n"), std::string::npos);
            EXPECT_NE(sText.find(std::string("DESCRIPTION\t") + c_aFiles[i].pszDescription + "\r\n"),
                      std::string::npos);
            EXPECT_NE(sText.find("COPYRIGHT\tTessaline Technologies\r\n"), std::string::npos);
            EXPECT_NE(sText.find("precision mediump float;"), std::string::npos);
        }
    }

    TEST(EffectLibrary, TexturingOpensThroughTheResourceFileWithoutADiskFile)
    {
        // The scratch directory is new and nothing is written to it, so the text can come from the
        // registered copy alone.
        yol_test::CScratchDir dir;
        CYOLTResourceFile file("Texturing.gobo", dir.Path().c_str());
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.IsFromMemory());
        EXPECT_EQ(std::string(file.StringPtr(), file.Size()), Registered("Texturing.gobo"));

        // The parser gets the bare file name as well, which shows that its own file reading also
        // reaches the registered text.
        CYOLTGOBOParser parser;
        CYOLTString sError;
        ASSERT_EQ(parser.ParseFromFile("Texturing.gobo", &sError), 0) << sError.c_str();
        ASSERT_EQ(parser.vEffects.size(), 1u);
        EXPECT_STREQ(parser.vEffects[0].sName.c_str(), "Texturing");
    }

    // Tests that need the GL context use this fixture; the others in the file are plain TESTs and
    // run without one.
    class EffectLibraryGL : public gl_test::CGLTest
    {
    };

    TEST_F(EffectLibraryGL, EveryFileWrittenOutReadsAndLinks)
    {
        yol_test::CScratchDir dir;
        for (const SLibraryFile &f : c_aFiles)
        {
            SCOPED_TRACE(f.pszFile);
            const std::string sPath = dir / f.pszFile;
            ASSERT_TRUE(yol_test::WriteFileBytes(sPath, Registered(f.pszFile)));
            // A new parser for each file, so the counts of one effect and one shader of each kind
            // cannot include anything from the file before.
            CYOLTGOBOParser parser;
            CYOLTString sError;
            ASSERT_EQ(parser.ParseFromFile(sPath.c_str(), &sError), 0) << sError.c_str();
            // An ASSERT, because vEffects[0] is read next.
            ASSERT_EQ(parser.vEffects.size(), 1u);
            EXPECT_STREQ(parser.vEffects[0].sName.c_str(), f.pszEffect);
            EXPECT_EQ(parser.vVertexShaders.size(), 1u);
            EXPECT_EQ(parser.vFragmentShaders.size(), 1u);
            // The texts are OpenGL ES 2.0 code: adapted as for desktop OpenGL, they build on the driver.
            StripGLSLES2Modifiers(parser);
            // Load takes the shader code from the parser, so the modifiers have to be stripped
            // before this point.
            CYOLTGOBOEffect effect(&m_Context);
            CYOLTString sLoadError;
            ASSERT_EQ(effect.Load(parser, nullptr, f.pszFile, &sLoadError), 0) << sLoadError.c_str();

            // Only the semantics the viewer does not feed are unknown; they keep the file's defaults.
            std::vector<SYOLTGOBOUniformSemantic> vSemantics;
            // Offers the effect the viewer's whole list of semantics, so that a warning about an
            // unknown one really means the viewer has no such name.
            for (const SYOLTSemanticInfo &info : c_psSemanticsInfo)
                vSemantics.push_back({info.pszName, info.nSemantic});
            std::vector<SYOLTGOBOUniform> vTable;
            unsigned nLeftOut = 0;
            CYOLTString sWarnings;
            // An unknown semantic is not an error: the call still returns 0 and reports the name
            // in sWarnings.
            ASSERT_EQ(
                effect.BuildUniformTable(vTable, nLeftOut, vSemantics.data(), unsigned(vSemantics.size()), &sWarnings),
                0);
            std::string sUnknown;
            const std::string sAll = sWarnings.c_str();
            const std::string c_sPrefix = "WARNING: Semantic unknown to application: ";
            // Collects the rest of the line after each prefix. "...application: LightSel LIGHTSEL"
            // becomes "LightSel LIGHTSEL;", the form used in c_aFiles. Searching on from n + 1
            // keeps the loop moving. On a last line without a line feed the length becomes very
            // large, and substr cuts it at the end of the text.
            for (size_t n = sAll.find(c_sPrefix); n != std::string::npos; n = sAll.find(c_sPrefix, n + 1))
                sUnknown += sAll.substr(n + c_sPrefix.size(), sAll.find('\n', n) - n - c_sPrefix.size()) + ";";
            // Compares the joined string, so a missing name, an extra one or a changed order
            // fails. For most files the expected string is empty.
            EXPECT_EQ(sUnknown, f.pszUnknown) << sAll;
        }
    }

    TEST(EffectLibrary, DefaultsOfTheSemanticsTheViewerDoesNotFeed)
    {
        // These values stay in force in the viewer, since nothing replaces them. Each search
        // string includes the CR LF, so the value must end the line: "int(3)" followed by anything
        // else would not match.
        const std::string sComplex = Registered("ComplexLighting.gobo");
        EXPECT_NE(sComplex.find("LIGHTSEL int(3)\r\n"), std::string::npos);
        const std::string sFog = Registered("Fog.gobo");
        for (const char *psz : {"FOGMODE int(1)\r\n", "FOGCOLOR vec3(0.6, 0.8, 1.0)\r\n", "FOGDENSITY float(0.002)\r\n",
                                "FOGEND float(500.0)\r\n", "FOG_RESD float(0.002)\r\n"})
            EXPECT_NE(sFog.find(psz), std::string::npos) << psz;
    }

    TEST(EffectLibrary, TemplateIsTheEmptyFileAndReadsOnlyWithNames)
    {
        const std::string sTemplate = OGLUtils::GetEffectFileTemplate();
        // The line ends are bare line feeds here, unlike the library texts. The space on the line
        // before [EFFECT] and the one after that tag belong to the template, and the size check of
        // 235 counts them.
        const std::string sExpected = "[HEADER]\n[/HEADER]\n\n[TEXTURES]\n[/TEXTURES]\n\n"
                                      "[VERTEXSHADER]\n\tNAME\n\t[GLSL_CODE]\n\t[/GLSL_CODE]\n[/VERTEXSHADER]\n\n"
                                      "[FRAGMENTSHADER]\n\tNAME\n\t[GLSL_CODE]\n\t[/GLSL_CODE]\n[/FRAGMENTSHADER]\n"
                                      " \n[EFFECT] \n\tNAME\n\tVERTEXSHADER\n\tFRAGMENTSHADER\n[/EFFECT]\n";
        EXPECT_EQ(sTemplate, sExpected);
        EXPECT_EQ(sTemplate.size(), 235u);

        yol_test::CScratchDir dir;
        const std::string sPath = dir / "new.gobo";
        ASSERT_TRUE(yol_test::WriteFileBytes(sPath, sTemplate));
        CYOLTGOBOParser parser;
        CYOLTString sError;
        // The NAME lines have no value yet, and the parser must refuse that with a non-zero
        // result.
        EXPECT_NE(parser.ParseFromFile(sPath.c_str(), &sError), 0);
        EXPECT_FALSE(OGLUtils::UtilIsValidEffectName(sPath.c_str(), ""));

        // The names filled in, with a line of code in each shader, it reads.
        std::string sFilled = sTemplate;
        // Replaces the first match only. The ASSERT leaves just the lambda, so after a failed
        // search the text stays as it was and the test goes on.
        auto replace = [&sFilled](const std::string &sFrom, const std::string &sTo)
        {
            const size_t n = sFilled.find(sFrom);
            ASSERT_NE(n, std::string::npos) << sFrom;
            sFilled.replace(n, sFrom.size(), sTo);
        };
        // The two shader blocks contain the same text, so the order matters. This call changes the
        // vertex shader, which then reads "NAME vs" and no longer matches; the next call therefore
        // finds the fragment shader.
        replace("\tNAME\n\t[GLSL_CODE]\n", "\tNAME vs\n\t[GLSL_CODE]\nvoid main() { gl_Position = vec4(0.0); }\n");
        replace("\tNAME\n\t[GLSL_CODE]\n", "\tNAME fs\n\t[GLSL_CODE]\nvoid main() { gl_FragColor = vec4(1.0); }\n");
        // The names vs and fs must be those given to the shaders above, since the effect refers to
        // them by name.
        replace("\tNAME\n\tVERTEXSHADER\n\tFRAGMENTSHADER\n", "\tNAME e\n\tVERTEXSHADER vs\n\tFRAGMENTSHADER fs\n");
        ASSERT_TRUE(yol_test::WriteFileBytes(sPath, sFilled));
        // The same parser object is used again after its failed read, so it must be able to start
        // afresh.
        EXPECT_EQ(parser.ParseFromFile(sPath.c_str(), &sError), 0) << sError.c_str();
        EXPECT_TRUE(OGLUtils::UtilIsValidEffectName(sPath.c_str(), "e"));
    }

    TEST(EffectLibrary, EffectNamesAreCheckedCaseSensitively)
    {
        yol_test::CScratchDir dir;
        const std::string sPath = dir / "Fog.gobo";
        ASSERT_TRUE(yol_test::WriteFileBytes(sPath, Registered("Fog.gobo")));
        EXPECT_TRUE(OGLUtils::UtilIsValidEffectName(sPath.c_str(), "Fog"));
        EXPECT_FALSE(OGLUtils::UtilIsValidEffectName(sPath.c_str(), "fog"));
        // Texturing is an effect of another library file. The name has to be found in the file
        // given, not just somewhere in the library.
        EXPECT_FALSE(OGLUtils::UtilIsValidEffectName(sPath.c_str(), "Texturing"));
        // A file that cannot be read and a null path both give false, so the caller needs no check
        // of its own first.
        EXPECT_FALSE(OGLUtils::UtilIsValidEffectName((dir / "absent.gobo").c_str(), "Fog"));
        EXPECT_FALSE(OGLUtils::UtilIsValidEffectName(nullptr, "Fog"));
    }
}
