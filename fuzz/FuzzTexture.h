// Shared body of the texture file fuzz targets: an accepted texture is decoded
// to working pixels, saved in the same container and must load again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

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

    // Loads the input with load; an accepted texture must be consistent, is decoded,
    // saved with save to a temporary file named after pszExt and must load again.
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

        try
        {
            CYOLTextureHeader hOut;
            CYOLTextureData dOut;
            CYOLTextureHeader hIn = h;
            CYOLTextureData dIn = d;
            YOLTextureUtilities::getPointer()->DecompressYOL(hIn, dIn, hOut, dOut, 0);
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
