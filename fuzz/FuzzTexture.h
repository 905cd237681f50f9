// Shared body of the texture file fuzz targets: every image operation runs on an accepted texture and on
// its decoding to working pixels; the texture is saved in the same container and must load again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "FuzzImageOps.h"
#include "YOLException.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"
#include "yol_utils.h"

namespace fuzz
{

    using TextureLoad = void (*)(yoltexlib::CYOLTextureHeader &, yoltexlib::CYOLTextureData &,
                                 yoltexlib::SafeArray<std::uint8_t> &);
    using TextureSave = void (*)(const yoltexlib::CYOLTextureHeader &, const yoltexlib::CYOLTextureData &,
                                 const std::string &path);

    inline yoltexlib::SafeArray<std::uint8_t> arrayOf(const uint8_t *pData, size_t nSize)
    {
        yoltexlib::SafeArray<std::uint8_t> a(static_cast<std::uint32_t>(nSize));
        if (nSize)
            std::memcpy(a.data, pData, nSize);
        return a;
    }

    // A byte of the input that picks the operations' filters and sizes.
    inline std::uint8_t seedOf(const uint8_t *pData, size_t nSize)
    {
        return nSize ? pData[nSize / 2] : 0;
    }

    // Loads the input with load; an accepted texture must be consistent, goes through every image operation
    // as loaded and decoded, is saved with save to a temporary file named after pszExt and must load again.
    inline int fuzzTextureRoundTrip(const uint8_t *pData, size_t nSize, const char *pszExt, TextureLoad load,
                                    TextureSave save)
    {
        using namespace yoltexlib;
        if (nSize > (1u << 20))
            return 0;
        CYOLTextureHeader h;
        CYOLTextureData d;
        try
        {
            SafeArray<std::uint8_t> a = arrayOf(pData, nSize);
            load(h, d, a);
        }
        catch (const YOLException &)
        {
            return 0;
        }
        if (d.getDataSize() != h.getTotalTextureSize())
            __builtin_trap();
        fuzzImageOperations(CYOLTexture(h, d), seedOf(pData, nSize));

        try
        {
            CYOLTexture decoded;
            CYOLTexture input(h, d);
            YOLTextureUtilities::getPointer()->DecompressYOL(input, decoded, 0);
            fuzzImageOperations(decoded, seedOf(pData, nSize));
        }
        catch (const YOLException &)
        {
        }

        static const std::string path =
            std::string("/tmp/") + pszExt + "_fuzz_" + std::to_string(getpid()) + "." + pszExt;
        try
        {
            save(h, d, path);
        }
        catch (const YOLException &)
        {
            return 0;
        }
        try
        {
            SafeArray<std::uint8_t> again;
            readFile(CYOLTString(path.c_str()), again);
            CYOLTextureHeader hAgain;
            CYOLTextureData dAgain;
            load(hAgain, dAgain, again);
            if (dAgain.getDataSize() != d.getDataSize())
                __builtin_trap();
        }
        catch (const YOLException &)
        {
            __builtin_trap();
        }
        std::remove(path.c_str());
        return 0;
    }

} // namespace fuzz
