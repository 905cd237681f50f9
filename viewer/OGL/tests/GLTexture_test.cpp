// Texture loading into GL on a headless context: every accepted type and header version, the native road through
// a recording fake, images, hostile files and the texture cache.
#include <GL/gl.h>
#include <GL/glext.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "GLTestHarness.h"
#include "GLTestSeams.h"
#include "OutputController.h"
#include "TextureFixtures.h"
#include "YOLTCCompressor.h"
#include "YOLTMemoryFileSystem.h"
#include "YOLTTextureCheck.h"
#include "YOLTTextureLoad.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"
#include "etc_conversion.h"

namespace
{
    using gl_test::SetWord;
    using gl_test::Word;

    // The GL format and type a stored level reads back as, for an uncompressed type.
    struct SReadBack
    {
        GLenum eFormat, eType;
    };

    // Packed 16-bit types are read back in their own packing, so the bytes can be compared with
    // the file without any conversion. Types without a case, such as 12, 13, 24, 25 and 54, are
    // decoded to RGBA on load and so read back as RGBA bytes.
    SReadBack ReadBackOf(uint32_t nType)
    {
        switch (nType)
        {
            case 16: return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
            case 17: return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
            case 18: return {GL_RGBA, GL_UNSIGNED_BYTE};
            case 19: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
            case 21: return {GL_RGB, GL_UNSIGNED_BYTE};
            case 22: return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
            case 23: return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
            default: return {GL_RGBA, GL_UNSIGNED_BYTE};
        }
    }

    // The reference decode of one stored level, or its bytes for an uncompressed type.
    std::vector<unsigned char> ExpectedLevel(uint32_t nType, const unsigned char *pLevel,
                                             const YOLTViewerTex::SLevel &l)
    {
        // Widened before multiplying, so the product is not formed in 32 bits.
        const size_t nTexels = size_t(l.nWidth) * l.nHeight;
        if (YOLTViewerTex::IsYOLTC(nType))
        {
            std::vector<unsigned char> v(nTexels * 4);
            // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_EQ(1, YOLTexLibYOLTCDecompress(v.data(), pLevel, int(l.nWidth), int(l.nHeight), 0, 0,
                                                  YOLTViewerTex::IsYOLTC2(nType)));
            return v;
        }
        if (YOLTViewerTex::IsETC(nType))
        {
            // ETC is stored in blocks of 4 x 4 texels, so a smaller level is decoded at no less
            // than 4 a side and then cropped. A 2 x 1 level decodes into 4 x 4 texels, 64 bytes,
            // of which the first 8 are kept.
            const int w = int(std::max(l.nWidth, 4u)), h = int(std::max(l.nHeight, 4u));
            std::vector<unsigned char> vPadded(size_t(w) * size_t(h) * 4), v;
            yoltexlib::ETCTextureDecompress(pLevel, w, h, vPadded.data(), 0);
            // Copies the left l.nWidth texels of each row, stepping by the padded width w and not
            // by the level's own width.
            for (unsigned y = 0; y < l.nHeight; ++y)
                v.insert(v.end(), vPadded.begin() + y * w * 4, vPadded.begin() + (y * w + l.nWidth) * 4);
            return v;
        }
        // Uncompressed levels are expected back byte for byte.
        return std::vector<unsigned char>(pLevel, pLevel + l.nBytes);
    }

    // Base of the texture tests: writes files into a scratch folder, loads them through the
    // harness's context and compares either the texels or the error message. Textures that a
    // helper creates are deleted by it unless it hands the name to the caller.
    class GLTexture : public gl_test::CGLTest
    {
    protected:
        // Writes the bytes to a file of the scratch folder and returns its path.
        std::string Write(const std::string &sName, const std::string &sBytes)
        {
            const std::string sPath = m_Dir / sName;
            EXPECT_TRUE(yol_test::WriteFileBytes(sPath, sBytes));
            return sPath;
        }

        // Loads the file and checks every level of every surface against the file.
        void ExpectLoadsAsStored(const std::string &sFile, const std::string &sBytes, const std::string &sWhat)
        {
            SCOPED_TRACE(sWhat);
            YOLTViewerTex::STextureLayout layout;
            // The checker's layout supplies the header size, surface size and level offsets used
            // below to find each level in the file.
            ASSERT_EQ(YOLTViewerTex::ECheck::OK,
                      YOLTViewerTex::CheckTexture(sBytes.data(), sBytes.size(), 4096, &layout));
            GLuint nName = 0;
            // Room for 13 words of header. Words 11 and 12, the mark and the surface count, are
            // checked after the load.
            unsigned char acHeader[52] = {};
            testing::internal::CaptureStderr();
            const int nResult = YOLTTextureLoadFromYOL(sFile.c_str(), &nName, acHeader, true, 0, &m_Context);
            // The capture ends before the first assertion that can return, so a failure does not
            // leave stderr captured for the next test.
            const std::string sLines = testing::internal::GetCapturedStderr();
            ASSERT_EQ(0, nResult) << sLines;
            ASSERT_NE(0u, nName);
            // The value is the text "YOL!" read as a little-endian word. This and the surface
            // count are checked for files of every version, so the header handed back must carry
            // both even when the file has an older header.
            EXPECT_EQ(0x214C4F59u, Word(std::string(reinterpret_cast<char *>(acHeader), 52), 11));
            EXPECT_EQ(layout.nSurfaces, Word(std::string(reinterpret_cast<char *>(acHeader), 52), 12));
            if (layout.nVersion == 1)
            {
                EXPECT_NE(std::string::npos, sLines.find("this is an old yol - you can use YOLMipsmith"));
            }

            const SReadBack rb = ReadBackOf(layout.nPixelType);
            const unsigned char *pData = reinterpret_cast<const unsigned char *>(sBytes.data()) + layout.nHeaderSize;
            for (uint32_t s = 0; s < layout.nSurfaces; ++s)
                for (size_t i = 0; i < layout.vLevels.size(); ++i)
                {
                    // The six cube face targets have consecutive values starting at POSITIVE_X, so
                    // the surface index picks the face. ReadLevel is given a target and no name,
                    // so it depends on the load leaving the texture bound.
                    const GLenum eTarget = layout.bCubeMap ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + s) : GL_TEXTURE_2D;
                    // Surfaces follow one another after the header, each with its complete chain
                    // of levels. Level offsets count from the start of a surface, so the surface
                    // is stepped over first.
                    const unsigned char *pLevel = pData + s * layout.nSurfaceSize + layout.vLevels[i].nOffset;
                    EXPECT_EQ(ExpectedLevel(layout.nPixelType, pLevel, layout.vLevels[i]),
                              gl_test::ReadLevel(eTarget, int(i), rb.eFormat, rb.eType))
                        << "surface " << s << " level " << i;
                }
            glDeleteTextures(1, &nName);
        }

        // LoadTextureFromFile's message, or empty when it loads.
        std::string LoadMessage(const std::string &sFile, GLuint *pName = nullptr)
        {
            GLuint nName = 0;
            unsigned long nTime = 0;
            unsigned nFlags = 0;
            testing::internal::CaptureStderr();
            std::string sMessage;
            try
            {
                // Failure is reported by exception here, unlike the YOLTTextureLoad functions,
                // which return 1.
                LoadTextureFromFile(sFile.c_str(), &nName, m_pApp, &nTime, &nFlags, &m_Context);
            }
            catch (const std::runtime_error &e)
            {
                sMessage = e.what();
            }
            // Reached with or without an exception, so the capture is always closed after a load
            // or a runtime_error. The lines themselves are dropped, since only the message matters
            // here.
            testing::internal::GetCapturedStderr();
            // With pName the caller takes over the texture and must delete it; without it the
            // texture is deleted here, so that checks for leftovers stay meaningful.
            if (pName)
                *pName = nName;
            else if (nName)
                glDeleteTextures(1, &nName);
            return sMessage;
        }

        // Looks at names 1 to 255. A name counts as a texture once it has been bound, so this
        // catches an object that a failed load created and did not delete.
        void ExpectNoTextureLeft()
        {
            for (GLuint n = 1; n < 256; ++n)
                ASSERT_FALSE(glIsTexture(n)) << "texture " << n << " was left";
        }

        yol_test::CScratchDir m_Dir;
    };

    // Type 20 is left out because the loader refuses it; that case has its own test below.
    const uint32_t c_anAcceptedTypes[] = {12, 13, 16, 17, 18, 19, 21, 22, 23, 24, 25, 54};

    // Adds a pixel type as parameter to the fixture, so each type runs and reports as a test of
    // its own.
    class GLTextureType : public GLTexture, public testing::WithParamInterface<uint32_t>
    {
    };

    TEST_P(GLTextureType, LoadsIn2DMipAndCubeForm)
    {
        const uint32_t nType = GetParam();
        // The fourth argument counts the levels below the top one, so 0 gives a single level.
        const std::string s2D = gl_test::MakeYOL(nType, 16, 16, 0, false);
        ExpectLoadsAsStored(Write("2d.yol", s2D), s2D, "2D");
        // 32 x 16 with 5 further levels goes down to 2 x 1 and 1 x 1, which takes the compressed
        // types below the size of a block.
        const std::string sMip = gl_test::MakeYOL(nType, 32, 16, 5, false);
        ExpectLoadsAsStored(Write("mip.yol", sMip), sMip, "MIP");
        // Four levels, 8 to 1 a side, on each of six faces. An error in the surface size would
        // shift every face after the first.
        const std::string sCube = gl_test::MakeYOL(nType, 8, 8, 3, true);
        ExpectLoadsAsStored(Write("cube.yol", sCube), sCube, "cube");
    }

    INSTANTIATE_TEST_SUITE_P(Accepted, GLTextureType, testing::ValuesIn(c_anAcceptedTypes));

    TEST_F(GLTexture, HeaderVersionsOneAndThreeLoad)
    {
        // One uncompressed type, one YOLTC and one ETC, so that each branch of ExpectedLevel meets
        // the older headers.
        for (uint32_t nType : {18u, 25u, 54u})
        {
            const std::string sMip = gl_test::MakeYOL(nType, 16, 16, 4, false);
            const std::string sV1 = gl_test::RewriteAsVersion1(sMip), sV3 = gl_test::RewriteAsVersion3(sMip);
            ExpectLoadsAsStored(Write("v1.yol", sV1), sV1, "version 1 of type " + std::to_string(nType));
            ExpectLoadsAsStored(Write("v3.yol", sV3), sV3, "version 3 of type " + std::to_string(nType));
            const std::string sCube = gl_test::RewriteAsVersion3(gl_test::MakeYOL(nType, 8, 8, 0, true));
            ExpectLoadsAsStored(Write("v3cube.yol", sCube), sCube, "version 3 cube of type " + std::to_string(nType));
        }
    }

    TEST_F(GLTexture, DecodeWarningFiltersAndLoadFromLevel)
    {
        const std::string sMip = gl_test::MakeYOL(24, 32, 32, 5, false);
        const std::string sFile = Write("mip.yol", sMip);
        GLuint nName = 0;
        testing::internal::CaptureStderr();
        ASSERT_EQ(0, YOLTTextureLoadFromYOL(sFile.c_str(), &nName, nullptr, true, 1, &m_Context));
        // The whole of stderr is compared, so the warning must appear once for the load and not
        // once per level.
        EXPECT_EQ("YOLTTextureLoadPartialFromPointer warning: YOLTC2 not supported. Converting to RGBA8888 instead.\n",
                  testing::internal::GetCapturedStderr());
        GLint nMin = 0, nMag = 0, nBound = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMin);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &nMag);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        // A texture with MIP levels gets a minifying filter that uses them; the single-level
        // texture at the end of this test must get plain GL_LINEAR, as GL treats a MIP filter
        // without the levels as incomplete.
        EXPECT_EQ(GL_LINEAR_MIPMAP_NEAREST, nMin);
        EXPECT_EQ(GL_LINEAR, nMag);
        EXPECT_EQ(GLint(nName), nBound);

        // GL level 0 is the stored level 1.
        YOLTViewerTex::STextureLayout layout;
        ASSERT_EQ(YOLTViewerTex::ECheck::OK, YOLTViewerTex::CheckTexture(sMip.data(), sMip.size(), 4096, &layout));
        // The made file has a 52-byte header, and stored level 1 is the 16 x 16 one. Loading from
        // level 1 must skip the 32 x 32 level and number the rest from 0.
        const unsigned char *pLevel1 =
            reinterpret_cast<const unsigned char *>(sMip.data()) + 52 + layout.vLevels[1].nOffset;
        EXPECT_EQ(ExpectedLevel(24, pLevel1, layout.vLevels[1]),
                  gl_test::ReadLevel(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE));
        glDeleteTextures(1, &nName);

        // Without decoding the type is refused.
        testing::internal::CaptureStderr();
        // The fourth argument is now false, which forbids decoding. The variable nName still holds
        // the deleted name, so the zero checked below must come from the failed load.
        EXPECT_EQ(1, YOLTTextureLoadFromYOL(sFile.c_str(), &nName, nullptr, false, 0, &m_Context));
        EXPECT_EQ("YOLTTextureLoadPartialFromPointer error: YOLTC2 not supported.\n",
                  testing::internal::GetCapturedStderr());
        EXPECT_EQ(0u, nName);

        const std::string sPlain = gl_test::MakeYOL(18, 8, 8, 0, false);
        ASSERT_EQ(0, YOLTTextureLoadFromYOL(Write("plain.yol", sPlain).c_str(), &nName, nullptr, true, 0, &m_Context));
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMin);
        EXPECT_EQ(GL_LINEAR, nMin);
        glDeleteTextures(1, &nName);
    }

    TEST_F(GLTexture, RefusedTypesGiveTheirLines)
    {
        std::string s = gl_test::MakeYOL(18, 8, 8, 0, false);
        struct SCase
        {
            uint32_t nType, nExtraFlags;
            const char *pszLine;
        } aCases[] = {
            {20, 0, "YOLTTextureLoadPartialFromPointer failed: pixel type OGL_RGB_555 not supported.\n"},
            {97, 0, "YOLTTextureLoadPartialFromPointer failed: pixel type not supported.\n"},
            {18, 0x200, "YOLTTextureLoadPartialFromPointer failed: texture should be untwiddled.\n"},
        };
        for (const SCase &c : aCases)
        {
            // Word 4 holds the pixel type in its low byte and flags above it. The whole word is
            // replaced each time, so nothing carries over from the previous case: 18 with 0x200
            // gives 0x212.
            SetWord(s, 4, c.nType | c.nExtraFlags);
            GLuint nName = 0;
            testing::internal::CaptureStderr();
            EXPECT_EQ(1, YOLTTextureLoadFromPointer(s.data(), s.size(), &nName, nullptr, true, 0, nullptr, &m_Context));
            EXPECT_EQ(c.pszLine, testing::internal::GetCapturedStderr());
            EXPECT_EQ(0u, nName);
        }
        // Every case above was refused, so no texture object may have survived.
        ExpectNoTextureLeft();
    }

    // ---- The native road through a recording fake ----

    struct SUploadRecord
    {
        GLenum eTarget;
        GLint nLevel;
        GLenum eFormat;
        GLsizei w, h, nBytes;
    };
    // A GL entry point has no parameter for user data, so the fake reaches its record through this
    // shared list. Tests must clear it before each load they want to measure.
    std::vector<SUploadRecord> &Uploads()
    {
        static std::vector<SUploadRecord> s_v;
        return s_v;
    }
    // Keeps the call's arguments and passes nothing on to GL. The texture therefore has no
    // contents to read back, and the test compares the arguments instead.
    void APIENTRY RecordCompressed(GLenum eTarget, GLint nLevel, GLenum eFormat, GLsizei w, GLsizei h, GLint,
                                   GLsizei nBytes, const void *)
    {
        Uploads().push_back(SUploadRecord{eTarget, nLevel, eFormat, w, h, nBytes});
    }

    TEST_F(GLTexture, NativeRoadUploadsEveryLevelAsStored)
    {
        // Makes the loader believe in the compressed formats, whatever the driver offers, for as
        // long as this object lives.
        const gl_test::CExtensionOverride claim({kYOLTCExtension, kETC1Extension});
        CYOLTglExt ext;
        // Set by hand instead of through LoadExtensions, so that compressed uploads reach the
        // recorder.
        ext.glCompressedTexImage2DARB = &RecordCompressed;
        const SYOLTContext context{&ext};
        struct SCase
        {
            uint32_t nType;
            bool bAlpha;
            GLenum eFormat;
        } aCases[] = {
            {25, false, 0x8C00}, {24, false, 0x8C01}, {13, true, 0x8C02}, {12, true, 0x8C03}, {54, false, 0x8D64}};
        for (const SCase &c : aCases)
        {
            std::string s = gl_test::MakeYOL(c.nType, 32, 16, 5, false);
            // Written in both cases, so the result does not hang on what MakeYOL put in this word.
            SetWord(s, 10, c.bAlpha ? 1 : 0);
            YOLTViewerTex::STextureLayout layout;
            ASSERT_EQ(YOLTViewerTex::ECheck::OK, YOLTViewerTex::CheckTexture(s.data(), s.size(), 4096, &layout));
            Uploads().clear();
            GLuint nName = 0;
            testing::internal::CaptureStderr();
            // Decoding is forbidden, so the load can only succeed by handing the compressed data
            // over as it is.
            EXPECT_EQ(0, YOLTTextureLoadFromPointer(s.data(), s.size(), &nName, nullptr, false, 0, nullptr, &context));
            EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "nothing is decoded";
            ASSERT_EQ(layout.vLevels.size(), Uploads().size()) << c.nType;
            for (size_t i = 0; i < Uploads().size(); ++i)
            {
                const SUploadRecord &r = Uploads()[i];
                EXPECT_EQ(GLenum(GL_TEXTURE_2D), r.eTarget);
                EXPECT_EQ(GLint(i), r.nLevel);
                EXPECT_EQ(c.eFormat, r.eFormat) << c.nType;
                // Sides halve per level but stop at 1: at level 5, 32 >> 5 is 1 while 16 >> 5 is 0
                // and is raised to 1.
                EXPECT_EQ(GLsizei(std::max(32u >> i, 1u)), r.w);
                EXPECT_EQ(GLsizei(std::max(16u >> i, 1u)), r.h);
                // Taken from the layout and not worked out from the sides, because compressed data
                // comes in whole blocks: a 1 x 1 ETC level still takes a full block.
                EXPECT_EQ(GLsizei(layout.vLevels[i].nBytes), r.nBytes) << c.nType << " level " << i;
            }
            glDeleteTextures(1, &nName);
        }

        // The extension without the entry point decodes.
        ext.glCompressedTexImage2DARB = nullptr;
        const std::string s = gl_test::MakeYOL(25, 8, 8, 0, false);
        GLuint nName = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, YOLTTextureLoadFromPointer(s.data(), s.size(), &nName, nullptr, true, 0, nullptr, &context));
        EXPECT_EQ("YOLTTextureLoadPartialFromPointer warning: YOLTC4 not supported. Converting to RGBA8888 instead.\n",
                  testing::internal::GetCapturedStderr());
        glDeleteTextures(1, &nName);
    }

    // ---- Hostile files ----

    TEST_F(GLTexture, EveryTruncationAndForgedHeaderFailsWithTheMessage)
    {
        const std::string sFile = m_Dir / "t.yol";
        const std::string sMessage =
            "Could not load YOL texture '" + sFile + "'. File may be corrupt or is not a valid OpenGL format.";
        // Kept small because each file is loaded once for every length it can be cut to. The first
        // has 4 x 4, 2 x 2 and 1 x 1 texels of four bytes, 84 in all, which with the 52-byte
        // header makes 136 truncated loads.
        const std::string aFamilies[] = {gl_test::MakeYOL(18, 4, 4, 2, false), gl_test::MakeYOL(25, 8, 8, 0, false),
                                         gl_test::MakeYOL(24, 16, 8, 0, false), gl_test::MakeYOL(54, 4, 4, 2, false),
                                         gl_test::RewriteAsVersion3(gl_test::MakeYOL(17, 2, 2, 0, true))};
        for (const std::string &sWhole : aFamilies)
        {
            // The complete file has to load first, so that the failures below can only come from
            // the cut.
            EXPECT_EQ("", LoadMessage(Write("t.yol", sWhole)));
            // Runs from the empty file to one that lacks just its last byte.
            for (size_t n = 0; n < sWhole.size(); ++n)
            {
                const std::string sShown = LoadMessage(Write("t.yol", sWhole.substr(0, n)));
                // The search with position 0 asks whether the text starts with this. The reason
                // after "It " changes with the place of the cut, so it is not compared.
                ASSERT_EQ(0u, sShown.rfind(sMessage + "\nIt ", 0)) << n << " bytes: " << sShown;
            }
        }

        // 16 x 16 texels of this type take 128 bytes, so the file is 180 bytes long. The cases
        // below depend on both numbers.
        const std::string sGood = gl_test::MakeYOL(25, 16, 16, 0, false);
        struct SForgery
        {
            const char *pszWhat;
            size_t nWord;
            uint32_t nValue;
            std::string sReason; // the second line: "It <reason>."
        };
        GLint nMaxSide = 0;
        // The limit differs between drivers and is quoted in the messages, so it is read from the
        // context.
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMaxSide);
        const std::string sGLSide = " a side";
        // Each entry changes one header word of a good file. Word 1 is the height, 2 the width, 3
        // the MIP count, 4 the type and flags, 11 the mark and 12 the surface count. Word 11
        // starts at byte 44, the position the message names, and the width 0x40000000 is shown as
        // 1073741824.
        const SForgery aForgeries[] = {
            {"huge width", 2, 0x40000000u,
             "declares 1073741824 x 16 texels; OpenGL takes at most " + std::to_string(nMaxSide) + sGLSide},
            {"huge height", 1, 0x10000u,
             "declares 16 x 65536 texels; OpenGL takes at most " + std::to_string(nMaxSide) + sGLSide},
            {"zero width", 2, 0, "declares 0 x 16 texels"},
            {"MIP count 40", 3, 40, "declares 40 MIP levels; 16 x 16 texels have at most 4"},
            {"7 surfaces", 12, 7, "declares 7 surfaces without being a cube map"},
            {"cube without 6", 4, 25 | 0x1000, "is a cube map whose surface count is 1, not 6"},
            {"NPOT YOLTC", 2, 12, "declares 12 x 16 texels of YOLTC: its sides are powers of two"},
            {"6 surfaces, no cube flag", 12, 6, "declares 6 surfaces without being a cube map"},
            {"no magic", 11, 0, "lacks the mark \"YOL!\" at byte 44"},
            {"pixel type 20", 4, 20, "has the pixel type 20 (OGL RGB 555), which is not uploaded"},
            {"twiddled RGBA", 4, 18 | 0x200, "is twiddled, which only a YOLTC texture may be"},
            {"unknown first word", 0, 53, "does not begin with a YOL header: its first word is 0x35"},
        };
        for (const SForgery &f : aForgeries)
        {
            // A fresh copy each time, so only one word is wrong and the reason can be matched
            // exactly.
            std::string s = sGood;
            SetWord(s, f.nWord, f.nValue);
            // The good file already holds one surface of 128 bytes, so six more make seven. The
            // case with 6 surfaces gets no padding and must still name the surface count, so that
            // reason does not depend on the length.
            if (f.nWord == 12 && f.nValue == 7)
                s += std::string(6 * 128, '\0'); // enough bytes for 7 surfaces
            EXPECT_EQ(sMessage + "\nIt " + f.sReason + ".", LoadMessage(Write("t.yol", s))) << f.pszWhat;
        }
        // 180 is the 52-byte header plus the 128 bytes of texels; the file stops at 100, inside
        // the texels.
        EXPECT_EQ(sMessage + "\nIt is cut short: it ends at byte 100 where 180 were needed.",
                  LoadMessage(Write("t.yol", sGood.substr(0, 100))));
        ExpectNoTextureLeft();
    }

    // ---- Images ----

    // A 6 x 4 image with rows of distinct colours, written as a binary PPM.
    std::string Picture()
    {
        // The text header gives the sides and the largest channel value; the pixels follow as
        // three bytes each, 72 in all. From the top the rows are red, green, blue and white, so a
        // picture that was not flipped cannot pass.
        std::string s = "P6\n6 4\n255\n";
        const unsigned char aRows[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        for (const auto &row : aRows)
            for (int x = 0; x < 6; ++x)
                s.append(reinterpret_cast<const char *>(row), 3);
        return s;
    }

    // A 24-bit BMP of one black row, written here: ImageMagick refuses sides this large.
    std::string WideBitmap(uint32_t nWidth)
    {
        // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up
        // to 16.
        const uint32_t nRow = (nWidth * 3 + 3) & ~3u;
        // 14 bytes of file header and 40 of info header. Fields that are not set below stay zero,
        // which includes the compression field, meaning none.
        std::string s(54, '\0');
        // Writes the lowest byte first, as BMP requires, whatever the byte order of the host.
        const auto put32 = [&s](size_t nAt, uint32_t n)
        {
            for (int b = 0; b < 4; ++b)
                s[nAt + size_t(b)] = static_cast<char>(n >> (8 * b));
        };
        s[0] = 'B';
        s[1] = 'M';
        // In order: file size, offset of the pixels, size of the info header, width, height and
        // size of the pixel data.
        put32(2, 54 + nRow);
        put32(10, 54);
        put32(14, 40);
        put32(18, nWidth);
        put32(22, 1);
        // This and the next are 16-bit fields whose values fit the low byte; the high byte is
        // already zero.
        s[26] = 1;  // planes
        s[28] = 24; // bits per pixel
        put32(34, nRow);
        return s + std::string(nRow, '\0');
    }

    TEST_F(GLTexture, ImagesLoadFlippedWhateverTheExtensionCase)
    {
        const std::string sConvert = gl_test::FindOnPath("convert");
        ASSERT_FALSE(sConvert.empty()) << "ImageMagick's convert is needed";
        const std::string sSource = Write("picture.ppm", Picture());
        // The upper and mixed case names and the other JPEG endings check that the type is found
        // from the extension without regard to case.
        const char *apszFiles[] = {"a.bmp", "a.gif", "a.tga", "a.pcx",  "a.jpg", "a.png",
                                   "b.Png", "c.JPG", "d.BMP", "e.jpeg", "f.JPE"};
        for (const char *pszName : apszFiles)
        {
            const std::string sFile = m_Dir / pszName;
            // Every name starts with one letter and a dot, so skipping two characters leaves the
            // extension.
            std::string sFormat = pszName + 2;
            std::transform(sFormat.begin(), sFormat.end(), sFormat.begin(), ::tolower);
            if (sFormat == "jpeg" || sFormat == "jpe") // JPEG under its other names
                sFormat = "jpg";
            // TGA rows are written from the top, stated in the file's origin bit.
            std::vector<std::string> vArgs = {sSource, sFormat + ":" + sFile};
            // Placed between the input and the output, because convert applies its operations in
            // the order given.
            if (sFormat == "tga")
                vArgs.insert(vArgs.begin() + 1, {"-orient", "TopLeft"});
            const yol_test::SRun run = yol_test::RunProgram(sConvert, vArgs);
            ASSERT_EQ(0, run.nStatus) << run.sErr;
            GLuint nName = 0;
            // Passing &nName keeps the texture alive and bound for the read-back; it is deleted at
            // the end of the loop.
            ASSERT_EQ("", LoadMessage(sFile, &nName)) << pszName;
            const std::vector<unsigned char> v = gl_test::ReadLevel(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE);
            ASSERT_EQ(size_t(6 * 4 * 4), v.size());
            // GL row 0 is the picture's bottom row (white), GL row 3 its top row (red).
            const int nTolerance = sFormat == "jpg" ? 24 : 0;
            const unsigned char aExpected[4][3] = {{255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
            // Compares red, green and blue of the third texel in each row. A row is 24 bytes and
            // the texel starts 8 bytes in, so the blue of row 1 is byte 24 + 8 + 2 = 34.
            for (int y = 0; y < 4; ++y)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(aExpected[y][c], v[size_t(y * 6 * 4 + 2 * 4 + c)], nTolerance)
                        << pszName << " row " << y;
            glDeleteTextures(1, &nName);
        }

        // Refused for its extension: the message speaks of the type and not of the contents, which
        // are no TIFF either.
        const std::string sTIF = Write("a.tif", "whatever");
        EXPECT_EQ("File type 'tif' unknown for texture file '" + sTIF + "'.", LoadMessage(sTIF));
        const std::string sNotJPEG = Write("a.jpeg", "whatever");
        EXPECT_EQ("Could not load texture '" + sNotJPEG + "'. File may be corrupt.\nIt is not a JPEG image.",
                  LoadMessage(sNotJPEG));
        // An image wider than GL takes.
        GLint nMaxSide = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMaxSide);
        // Shows that the handmade bitmap is one the loader accepts, so the refusal of the wide one
        // can only be due to its width.
        EXPECT_EQ("", LoadMessage(Write("narrow.bmp", WideBitmap(5))));
        // One more than the limit, the smallest width that must be refused.
        const std::string sWide = Write("wide.bmp", WideBitmap(uint32_t(nMaxSide) + 1));
        EXPECT_EQ("Could not load texture '" + sWide + "'. File may be corrupt.\nIt is " +
                      std::to_string(nMaxSide + 1) + " x 1 pixels, larger than the " + std::to_string(nMaxSide) +
                      " pixels a side that OpenGL takes.",
                  LoadMessage(sWide));

        // Refusals say which file and why on a second line.
        const std::string sBroken = Write("broken.png", "not a picture");
        EXPECT_EQ("Could not load texture '" + sBroken + "'. File may be corrupt.\nIt is not a PNG image.",
                  LoadMessage(sBroken));
        // RLE8 runs far past a 2 x 2 picture: the toolkit's decoder would write them past its buffer.
        std::string sRuns = WideBitmap(2);
        // Offset 30 is the compression field; the lines after it set the bits per pixel and move
        // the start of the pixels behind a palette.
        sRuns[30] = 1; // RLE8
        sRuns[28] = 8; // bits
        sRuns[10] = 54 + 8;
        // The string already has this length, so the eight zero bytes of the old row now serve as
        // the two four-byte palette entries. The field at offset 46 then states that there are
        // two.
        sRuns.resize(54 + 8, '\0'); // a palette of two colours
        sRuns[46] = 2;
        // Each pair is a run: 255 pixels of palette entry 1. A hundred of them describe 25500
        // pixels, far more than the header declares.
        for (int i = 0; i < 100; ++i)
            sRuns += std::string("\xff\x01", 2);
        const std::string sCrafted = Write("crafted.bmp", sRuns);
        EXPECT_EQ("Could not load texture '" + sCrafted +
                      "'. File may be corrupt.\nIt has run-length data that runs past the image.",
                  LoadMessage(sCrafted));
        // Never written, so the load fails on opening and gives a different first line from that
        // of a corrupt file.
        const std::string sMissing = m_Dir / "missing.png";
        EXPECT_EQ("Cannot open texture '" + sMissing + "'. Check the file exists.\nIt does not exist.",
                  LoadMessage(sMissing));
        ExpectNoTextureLeft();
    }

    // ---- The cache ----

    class GLTextureCache : public GLTexture
    {
    protected:
        // Created on first use, by which time SetUp has made the context and application it is
        // given. Later calls in the same test return the same manager, so its cache carries over
        // between them.
        CTextureManager &Manager()
        {
            if (!m_pManager)
                m_pManager.reset(new CTextureManager(&m_Context, m_pApp, COutputControllerNull::Instance()));
            return *m_pManager;
        }
        void TearDown() override
        {
            // Destroyed before the base class tears down, because releasing cached textures needs
            // a live GL context. Left to the fixture's destructor, it would happen too late.
            m_pManager.reset();
            GLTexture::TearDown();
        }
        std::unique_ptr<CTextureManager> m_pManager;
    };

    // Returns the text of the runtime_error that fn throws, or an empty string if it throws
    // nothing, so a missing exception shows up as a mismatch in the comparison.
    std::string Thrown(const std::function<void()> &fn)
    {
        try
        {
            fn();
        }
        catch (const std::runtime_error &e)
        {
            return e.what();
        }
        return std::string();
    }

    TEST_F(GLTextureCache, KeysReloadsAndCleanUp)
    {
        const std::string sFile = Write("t.yol", gl_test::MakeYOL(18, 8, 8, 0, false));
        CTextureManager &m = Manager();
        CTexture *p = m.LoadTexture(sFile.c_str(), 0, 0, 0);
        // The same file with the same three numbers is served from the cache as the same object.
        // Changing one number, as below, gives a second object for the same file.
        EXPECT_EQ(p, m.LoadTexture(sFile.c_str(), 0, 0, 0));
        CTexture *pOther = m.LoadTexture(sFile.c_str(), 1, 0, 0);
        EXPECT_NE(p, pOther);
        EXPECT_EQ(2u, m.Count());
        // The low byte of the flags is the pixel type, here the 18 the file was made with.
        EXPECT_EQ(18u, p->GetFlags() & 0xFF);
        EXPECT_EQ(0u, p->GetFlags() & 0x1300); // not MIP-mapped, twiddled or a cube map

        // Touched: a new object, found by the next request; the stale one goes at the clean-up.
        const GLuint nStale = static_cast<COGLTexture *>(p)->GetHandle();
        struct stat sInfo;
        ASSERT_EQ(0, stat(sFile.c_str(), &sInfo));
        // Moves the file's time on by a full second instead of writing it again, since a rewrite
        // within the same second could leave the time in seconds unchanged.
        const struct timeval aTimes[2] = {{sInfo.st_mtime + 1, 0}, {sInfo.st_mtime + 1, 0}};
        ASSERT_EQ(0, utimes(sFile.c_str(), aTimes));
        // Begins a pass: whatever is not requested between this and CleanUpUnused is dropped
        // there.
        m.FlagAllUnused();
        CTexture *pNew = m.LoadTexture(sFile.c_str(), 0, 0, 0);
        // The stale object still exists at this point, so the new one cannot have reused its
        // address and the comparison is sound.
        EXPECT_NE(p, pNew);
        EXPECT_EQ(pNew, m.LoadTexture(sFile.c_str(), 0, 0, 0));
        // Old and new share one key until the clean-up, and the lookup must return the new one.
        EXPECT_EQ(pNew, m.FindTexture(sFile.c_str(), 0, 0, 0));
        // The stale texture outlives its replacement until the clean-up, so a pointer obtained
        // earlier in the pass still refers to a live texture.
        EXPECT_TRUE(glIsTexture(nStale));
        m.CleanUpUnused();
        EXPECT_FALSE(glIsTexture(nStale));
        EXPECT_EQ(1u, m.Count()); // the other filters were not used in this pass either
        EXPECT_EQ(pNew, m.LoadTexture(sFile.c_str(), 0, 0, 0));

        const std::string sMissing = m_Dir / "missing.yol";
        EXPECT_EQ("Cannot open texture file '" + sMissing + "'. Check file exists.\nIt does not exist.",
                  Thrown([&] { m.LoadTexture(sMissing.c_str(), 0, 0, 0); }));
        EXPECT_EQ("Filename empty.", Thrown([&] { m.LoadTexture("", 0, 0, 0); }));
        // Four bytes that are the mark itself, placed where a header's first word belongs. The
        // word is read and reported as a wrong beginning, not as a file cut short.
        const std::string sBad = Write("bad.yol", "YOL!");
        EXPECT_EQ("Could not load YOL texture '" + sBad +
                      "'. File may be corrupt or is not a valid OpenGL format.\nIt does not begin with a YOL header: "
                      "its first word is 0x214C4F59.",
                  Thrown([&] { m.LoadTexture(sBad.c_str(), 0, 0, 0); }));
        // None of the three failed requests may leave an entry in the cache.
        EXPECT_EQ(1u, m.Count());
    }

    TEST_F(GLTextureCache, RegisteredTexturesLoadAndFifosAreRefused)
    {
        // Static so that the bytes outlive the test: the registration is given a pointer to them
        // and is not undone here.
        static const std::string s_sRegistered = gl_test::MakeYOL(18, 4, 4, 0, false);
        // The name carries the test's own name to avoid clashing with other registrations, and no
        // such file is written to disk.
        CYOLTMemoryFileSystem::RegisterMemoryFile("GLTextureCache_registered.yol", s_sRegistered.data(),
                                                  uint32_t(s_sRegistered.size()));
        CTexture *p = Manager().LoadTexture("GLTextureCache_registered.yol", 0, 0, 0);
        ASSERT_NE(nullptr, p);
        EXPECT_NE(0u, static_cast<COGLTexture *>(p)->GetHandle());

        const std::string sFifo = m_Dir / "pipe.yol";
        // Opening a FIFO for reading normally blocks until a writer appears. There is none here,
        // so a loader that simply opened the path would hang instead of failing.
        ASSERT_EQ(0, mkfifo(sFifo.c_str(), 0600));
        EXPECT_EQ("Cannot open texture file '" + sFifo + "'. Check file exists.\nIt is not a regular file.",
                  Thrown([&] { Manager().LoadTexture(sFifo.c_str(), 0, 0, 0); }));
        // The cache, LoadTextureFromFile and GetFXImage each have their own first line, but must
        // give the same reason on the second.
        EXPECT_EQ("Cannot open texture '" + sFifo + "'. Check the file exists.\nIt is not a regular file.",
                  LoadMessage(sFifo));
        const std::string sImageFifo = m_Dir / "pipe.bmp";
        ASSERT_EQ(0, mkfifo(sImageFifo.c_str(), 0600));
        // The caller owns the image that GetFXImage returns, so it is deleted here should the call
        // succeed against expectation.
        EXPECT_EQ("Could not open file " + sImageFifo + ". Check the file exists.\nIt is not a regular file.",
                  Thrown([&] { delete GetFXImage(sImageFifo.c_str(), m_pApp); }));
    }
}
