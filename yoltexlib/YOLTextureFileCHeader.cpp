// C-header texture file: the version-2 YOL header and data as one C array of 32-bit words, and its reader.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "TextureCheck.h"
#include "YOLFileBytes.h"
#include "YOLTCCompressor.h"
#include "YOLTextureFile.h"
#include "YOLTextureFileOutput.h"

namespace yoltexlib
{

    namespace
    {

        const char *const kCannotRead = "Could not read YOL header.";
        const char *const kCutOff = "C-header texture file is cut short.";

        int hexDigit(char c)
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        }

    } // namespace

    unsigned int CYOLTextureHeader::writeToIncludeFile(FILE *pFile) const
    {
        static const char *const kWordNames[13] = {
            "dwHeaderSize", "dwHeight",   "dwWidth",    "dwMipMapCount",  "dwpfFlags", "dwDataSize", "dwBitCount",
            "dwRBitMask",   "dwGBitMask", "dwBBitMask", "dwAlphaBitMask", "dwYOL",     "dwNumSurfs"};
        unsigned char bytes[52];
        writeToPointer(bytes);
        std::fprintf(pFile, "\n/* Header */\n");
        for (unsigned int i = 0; i < 13; ++i)
            std::fprintf(pFile, "0x%08x,\t\t/* %s */\n", getLE32(bytes + 4 * i), kWordNames[i]);
        return 52;
    }

    // A last partial word is written zero-padded, so no byte of the data is lost.
    unsigned int CYOLTextureData::writeToIncludeFile(FILE *pFile) const
    {
        const std::uint8_t *pData = getData();
        const unsigned int uSize = getDataSize();
        const unsigned int uWords = uSize / 4 + (uSize % 4 != 0 ? 1 : 0);
        std::fprintf(pFile, "\n/* Data */\n");
        for (unsigned int i = 0; i < uWords; ++i)
        {
            std::uint8_t word[4] = {0, 0, 0, 0};
            std::copy(pData + 4 * std::size_t(i), pData + std::min<std::size_t>(4 * std::size_t(i) + 4, uSize), word);
            std::fprintf(pFile, "0x%08x,", getLE32(word));
            if (i % 32 == 31)
                std::fputc('\n', pFile);
        }
        std::fprintf(pFile, "0 };\n");
        return uWords;
    }

    unsigned int writeToIncludeFile(const CYOLTextureHeader &header, const CYOLTextureData &data, const char *pszPath,
                                    const char *pszArrayName)
    {
        CTextureFileOutput file(pszPath, kYOLCannotOpenToWrite, kYOLCannotWrite);
        FILE *f = file.file();
        int iMajor, iMinor, iThird, iFourth;
        yoltc_get_version(&iMajor, &iMinor, &iThird, &iFourth);
        std::fprintf(f, "/********************************************************** \n");
        std::fprintf(f, " * YOLMipsmith v %d.%d %s\n", 3, 10, "");
        std::fprintf(f, " * YOLTC Library   v%2d.%2d.%2d.%2d Beta\n", iMajor, iMinor, iThird, iFourth);
        std::fprintf(f, " **********************************************************/\n\n");
        // unsigned int: 32 bits on every platform, so the array is the file image.
        std::fprintf(f, "#ifndef A32BIT \n");
        std::fprintf(f, " #define A32BIT static const unsigned int\n");
        std::fprintf(f, "#endif\n\n");
        std::fprintf(f, "A32BIT %s[] = {\n", pszArrayName);
        const unsigned int uHeaderBytes = header.writeToIncludeFile(f);
        const unsigned int uWords = data.writeToIncludeFile(f);
        file.commit();
        return uHeaderBytes + uWords;
    }

    // Collects the "0x" words up to the first "};" and loads them as a YOL file image. A text without that
    // closing "};" is cut off and refused, whatever words it holds. A complete text whose writer dropped the
    // last partial word (up to 3 bytes) loads with those bytes zero.
    int LoadYOLHeader(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> &file)
    {
        const char *pText = reinterpret_cast<const char *>(file.data);
        const std::size_t uLength = file.data ? file.count : 0;
        std::vector<std::uint8_t> image;
        bool bClosed = false;
        for (std::size_t i = 0; i + 1 < uLength; ++i)
        {
            if (pText[i] == '}' && pText[i + 1] == ';')
            {
                bClosed = true;
                break;
            }
            if (pText[i] != '0' || pText[i + 1] != 'x')
                continue;
            std::uint32_t uWord = 0;
            const std::size_t uEnd = std::min(i + 10, uLength);
            for (std::size_t j = i + 2; j < uEnd && hexDigit(pText[j]) >= 0; ++j)
                uWord = (uWord << 4) | static_cast<std::uint32_t>(hexDigit(pText[j]));
            std::uint8_t bytes[4];
            putLE32(bytes, uWord);
            image.insert(image.end(), bytes, bytes + 4);
            ++i;
        }
        // A text without a whole header's words holds no header; one without its closing brace is cut off.
        const std::size_t kHeaderWords = 13;
        const std::size_t uWords = image.size() / 4;
        const char *const pszNoClosing = "is cut short: it has no closing \"};\"";
        if (uWords < kHeaderWords)
            throw YOLFileException(kCannotRead, bClosed ? "holds " + std::to_string(uWords) +
                                                              " words where the header needs " +
                                                              std::to_string(kHeaderWords)
                                                        : pszNoClosing);
        if (!bClosed)
            throw YOLFileException(kCutOff, pszNoClosing);
        // A last partial data word of up to 3 bytes may have been dropped by its writer: those bytes load as 0.
        const std::size_t kDroppedTail = 3;
        image.resize(image.size() + kDroppedTail, 0);
        if (image.size() > 0xFFFFFFFFu)
            throw YOLFileException(kTextureTooLarge, "holds more than the 4 GB a texture file can be");
        SafeArray<std::uint8_t> array(static_cast<std::uint32_t>(image.size()));
        std::copy(image.begin(), image.end(), array.data);
        try
        {
            return LoadYOL(header, data, array);
        }
        catch (const YOLFileException &e)
        {
            // The reader counted bytes of the words; the text holds words.
            if (e.needed() == 0)
                throw;
            const std::uint64_t uNeededWords = (e.needed() - kDroppedTail + 3) / 4;
            throw YOLFileException(e.what(), "is cut short: it holds " + std::to_string(uWords) + " words where " +
                                                 std::to_string(uNeededWords) + " were needed");
        }
    }

} // namespace yoltexlib
