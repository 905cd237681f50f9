// Fuzz target of the KTX texture file reader: an accepted texture is decoded
// to working pixels, saved in the same container and must load again.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "YOLException.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"
#include "yol_utils.h"

using namespace yoltexlib;

namespace {

// Copies the input into the array type LoadKTX takes; an empty input skips memcpy, since pData may
// then be null.
SafeArray<std::uint8_t> arrayOf(const uint8_t* pData, size_t nSize)
{
    SafeArray<std::uint8_t> a(static_cast<std::uint32_t>(nSize));
    if (nSize)
        std::memcpy(a.data, pData, nSize);
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // 1u << 20 is 1048576 bytes; larger inputs leave before the copy, so the narrowing cast in
    // arrayOf cannot lose bits.
    if (nSize > (1u << 20))
        return 0;
    CYOLTextureHeader h;
    CYOLTextureData d;
    try {
        SafeArray<std::uint8_t> a = arrayOf(pData, nSize);
        LoadKTX(h, d, a);
    } catch (const YOLException&) {
        return 0;
    }
    if (d.getDataSize() != h.getTotalTextureSize())
        __builtin_trap();

    // Decoding may refuse the texture without failing the run. It gets its own header and data
    // objects, as h and d are still to be saved.
    try {
        CYOLTextureHeader hOut;
        CYOLTextureData dOut;
        CYOLTextureHeader hIn = h;
        CYOLTextureData dIn = d;
        YOLTextureUtilities::getPointer()->DecompressYOL(hIn, dIn, hOut, dOut, 0);
    } catch (const YOLException&) {
    }

    static const std::string path = "/tmp/ktx_fuzz_" + std::to_string(getpid()) + ".ktx";
    try {
        SaveKTX(h, d, CYOLTString(path.c_str()));
    } catch (const YOLException&) {
        return 0;
    }
    // Once SaveKTX has returned, the file must load: an exception here traps, where one from the
    // first load or the save just ends the run.
    try {
        SafeArray<std::uint8_t> again;
        readFile(CYOLTString(path.c_str()), again);
        CYOLTextureHeader hAgain;
        CYOLTextureData dAgain;
        LoadKTX(hAgain, dAgain, again);
        if (dAgain.getDataSize() != d.getDataSize())
            __builtin_trap();
    } catch (const YOLException&) {
        __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
