// Texture files: the YOL texture file, the C-header texture file, DDS, KTX and NGT.
// Every loader takes the whole file as a byte array and checks every size and offset against it; a file it
// refuses throws YOLFileException, its message with the reason (the path constructor of CYOLTexture names the file).
#pragma once

#include <cstdint>

#include "SafeArray.h"
#include "YOLTString.h"
#include "YOLTexture.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace yoltexlib
{

    // Version-2 header of the YOL texture file: 13 little-endian words.
    struct YOL_Texture_Header
    {
        std::uint32_t dwHeaderSize;
        std::uint32_t dwHeight;
        std::uint32_t dwWidth;
        std::uint32_t dwMipMapCount;
        std::uint32_t dwpfFlags;
        std::uint32_t dwDataSize;
        std::uint32_t dwBitCount;
        std::uint32_t dwRBitMask;
        std::uint32_t dwGBitMask;
        std::uint32_t dwBBitMask;
        std::uint32_t dwAlphaBitMask;
        std::uint32_t dwYOL;
        std::uint32_t dwNumSurfs;
    };
    static_assert(sizeof(YOL_Texture_Header) == 52, "YOL_Texture_Header is 52 bytes");

    // Every writer puts its file in place only when the whole of it was written, flushed and closed (through
    // a temporary file beside it, CTextureFileOutput); a file that cannot be written throws YOLWriteException,
    // which carries the path and the system's reason, and leaves an existing file as it was. A writer's
    // result is the number of bytes it wrote, never a success flag.

    // YOL texture file (.yol). LoadYOL returns the file version (1, 2 or 3); header and data are replaced
    // only when the whole file has been read.
    int LoadYOL(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> &file);
    unsigned int SaveYOL(const CYOLTextureHeader &header, const CYOLTextureData &data, const CYOLTString &path);
    unsigned int SaveYOL(const CYOLTexture &texture, const CYOLTString &path);

    // C-header texture file (.h): the version-2 header and the data as 32-bit words of a C array.
    // Returns 52 plus the number of data words.
    unsigned int writeToIncludeFile(const CYOLTextureHeader &header, const CYOLTextureData &data, const char *pszPath,
                                    const char *pszArrayName);
    int LoadYOLHeader(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> &file);

    // DDS (.dds): LoadDDS returns the number of data bytes loaded, SaveDDS the bytes written.
    unsigned int LoadDDS(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> &file);
    unsigned int SaveDDS(const CYOLTextureHeader &header, const CYOLTextureData &data, const char *pszPath);
    // The checks SaveDDS makes of the header before it opens the file; throws as SaveDDS does.
    void CheckSaveDDS(const CYOLTextureHeader &header);

    // KTX 1.1 (.ktx): LoadKTX returns the loaded texture's total size, SaveKTX the bytes written. SaveKTX records the
    // orientation in the key/value entry KTXorientation: "S=r,T=u" (rows bottom up) for a flipped texture, else
    // "S=r,T=d". LoadKTX sets the flipped flag when that entry says T=u, and clears it otherwise (no entry
    // included); the texels stay as stored, as those of a flipped YOL file do.
    unsigned int LoadKTX(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> file);
    unsigned int SaveKTX(const CYOLTextureHeader &header, const CYOLTextureData &data, const CYOLTString &path);
    // The checks SaveKTX makes of the header before it opens the file; throws as SaveKTX does.
    void CheckSaveKTX(const CYOLTextureHeader &header);

    // NGT (.ngt): LoadNGT returns the loaded header's file version, SaveNGT the bytes written.
    int LoadNGT(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> &file);
    unsigned int SaveNGT(const CYOLTextureHeader &header, const CYOLTextureData &data, const CYOLTString &path);
    // The checks SaveNGT makes of the header before it opens the file; throws as SaveNGT does.
    void CheckSaveNGT(const CYOLTextureHeader &header);

    // Saves by the path's extension (".yol", ".ktx", ".dds", ".ngt", in any case) as CYOLTexture::writeToFile
    // does, but every failure throws: a ".yol" file that cannot be written too (YOLWriteException), and an
    // extension without a writer ("Unrecognized file extension."). Returns the bytes written.
    unsigned int SaveTextureFile(const CYOLTexture &texture, const char *pszPath);

    // The checks SaveTextureFile makes of a header before it opens the file: throws what it would throw for a
    // texture the path's format cannot hold or an extension without a writer, and returns for a texture it would
    // go on to write. A caller that asks the user about a save asks only after this.
    void CheckTextureFileSave(const CYOLTextureHeader &header, const char *pszPath);

} // namespace yoltexlib
