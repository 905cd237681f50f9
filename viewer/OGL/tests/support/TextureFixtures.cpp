// Texture files for the texture loading tests.
#include "TextureFixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include <fx.h>

// After fx.h, which it needs.
#include <FXJPGImage.h>

#include "YOLTestScratch.h"
#include "YOLTexture.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"

namespace gl_test
{
    // Makes texture files and rewrites their headers as 32-bit little-endian words. MakeYOL
    // compresses a patterned source and passes it through a scratch file; the two rewriters take
    // the 52-byte header of such a file and keep the data behind it unchanged. The other helpers
    // read a level back from GL, search PATH, and write a JPEG without its last two bytes.
    uint32_t Word(const std::string &sBytes, size_t nWord)
    {
        uint32_t n = 0;
        // Goes from the highest byte down, so the bytes 2C 00 00 00 give 44; at() throws when the
        // word reaches past the end.
        for (int b = 3; b >= 0; --b)
            n = (n << 8) | static_cast<unsigned char>(sBytes.at(4 * nWord + size_t(b)));
        return n;
    }

    void SetWord(std::string &sBytes, size_t nWord, uint32_t nValue)
    {
        for (int b = 0; b < 4; ++b)
            sBytes.at(4 * nWord + size_t(b)) = static_cast<char>(nValue >> (8 * b));
    }

    std::string MakeYOL(uint32_t nPixelType, unsigned nWidth, unsigned nHeight, unsigned nMips, bool bCube)
    {
        using namespace yoltexlib;
        YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
        const unsigned nSurfaces = bCube ? 6 : 1;
        CYOLTextureHeader in(nWidth, nHeight, nMips, nSurfaces, false, false, bCube, false, false, true, false,
                             lib.getStandardPixelType(ePREC_INT8), 0.0f);
        CYOLTextureData inData(in.getTotalTextureSize());
        // A pattern that differs per texel, level and surface, with some translucent texels.
        unsigned char *p = inData.getData();
        // n * 37 alone repeats every 256 bytes; the n >> 7 term shifts the pattern every 128 bytes
        // to break that. Every fourth byte, the alpha, has its low four bits flipped: byte 3 is
        // 111 ^ 15 = 96.
        for (unsigned n = 0; n < inData.getDataSize(); ++n)
            p[n] = static_cast<unsigned char>((n * 37u + (n >> 7) * 11u) ^ (n % 4 == 3 ? 0x0F : 0));
        CYOLTextureHeader out(nWidth, nHeight, nMips, nSurfaces, false, false, bCube, false, false, true, false,
                              static_cast<PixelType>(nPixelType), 0.0f);
        CYOLTextureData outData;
        lib.CompressYOL(in, inData, out, outData, 0);
        yol_test::CScratchDir dir;
        const std::string sPath = dir / "t.yol";
        EXPECT_NE(0u, SaveYOL(out, outData, CYOLTString(sPath.c_str())));
        return yol_test::ReadFileBytes(sPath);
    }

    std::string RewriteAsVersion1(const std::string &sVersion2)
    {
        // Drops bytes 44 to 51, the last two header words, and word 0, the header size, is then
        // set to match.
        std::string s = sVersion2.substr(0, 44) + sVersion2.substr(52);
        SetWord(s, 0, 44);
        return s;
    }

    std::string RewriteAsVersion3(const std::string &sVersion2)
    {
        std::string s(32, '\0');
        // Word 4 is split: the low byte goes to word 1 and the upper 24 bits, left in place, to
        // word 6. For example, 0x00010219 gives 0x19 and 0x00010200. Word 7 stays zero from the
        // fill.
        const uint32_t nFlags = Word(sVersion2, 4);
        SetWord(s, 0, 0x034C4F59u);
        SetWord(s, 1, nFlags & 0xFF);
        SetWord(s, 2, Word(sVersion2, 1));
        SetWord(s, 3, Word(sVersion2, 2));
        SetWord(s, 4, Word(sVersion2, 3));
        SetWord(s, 5, Word(sVersion2, 12));
        SetWord(s, 6, nFlags & ~0xFFu);
        return s + sVersion2.substr(52);
    }

    std::vector<unsigned char> ReadLevel(GLenum eTarget, int nLevel, GLenum eFormat, GLenum eType)
    {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(eTarget, nLevel, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(eTarget, nLevel, GL_TEXTURE_HEIGHT, &h);
        // Enough for 4 bytes a texel; trimmed to what the format takes.
        std::vector<unsigned char> v(size_t(w) * size_t(h) * 4 + 16, 0xEE);
        // With the default alignment of 4, a row of 5 RGB byte texels would take 16 bytes instead
        // of 15 and every later row would be displaced.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(eTarget, nLevel, eFormat, eType, v.data());
        size_t nBytes = size_t(w) * size_t(h);
        // For RGB and RGBA, a type other than GL_UNSIGNED_BYTE counts as a packed 16-bit texel;
        // formats not listed count one byte. An 8 x 4 RGB byte level keeps 96 bytes.
        switch (eFormat)
        {
            case GL_RGBA: nBytes *= (eType == GL_UNSIGNED_BYTE ? 4 : 2); break;
            case GL_RGB: nBytes *= (eType == GL_UNSIGNED_BYTE ? 3 : 2); break;
            case GL_LUMINANCE_ALPHA: nBytes *= 2; break;
            default: break;
        }
        v.resize(nBytes);
        return v;
    }

    std::string FindOnPath(const std::string &sProgram)
    {
        const char *pszPath = std::getenv("PATH");
        std::istringstream path(pszPath ? pszPath : "");
        for (std::string sDir; std::getline(path, sDir, ':');)
        {
            const std::string sCandidate = sDir + "/" + sProgram;
            // Empty PATH entries are skipped, not taken as the current directory, and the first
            // executable match wins.
            if (!sDir.empty() && access(sCandidate.c_str(), X_OK) == 0)
                return sCandidate;
        }
        return std::string();
    }

    bool WriteJPEGWithoutEndMarker(const std::string &sPath, const std::vector<uint32_t> &vPixels, int nWidth,
                                   int nHeight, int nQuality)
    {
        {
            // The inner block ends the stream's life, so the file is closed before it is read
            // back.
            FX::FXFileStream stream;
            if (!stream.open(sPath.c_str(), FX::FXStreamSave) ||
                !FX::fxsaveJPG(stream, vPixels.data(), nWidth, nHeight, nQuality))
                return false;
        }
        const std::string sBytes = yol_test::ReadFileBytes(sPath);
        // The size test comes first to keep size() - 2 from wrapping. A file that does not end in
        // FF D9 is left whole and gives false.
        return sBytes.size() >= 2 && sBytes.compare(sBytes.size() - 2, 2, "\xFF\xD9") == 0 &&
               yol_test::WriteFileBytes(sPath, sBytes.substr(0, sBytes.size() - 2));
    }
}
