// Fuzz target of the DDS texture file reader: an accepted texture is decoded
// to working pixels, saved in the same container and must load again.
#include "FuzzTexture.h"

using namespace yoltexlib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    return fuzz::fuzzTextureRoundTrip(
        pData, nSize, "dds",
        [](CYOLTextureHeader &h, CYOLTextureData &d, SafeArray<std::uint8_t> &a) { LoadDDS(h, d, a); },
        [](const CYOLTextureHeader &h, const CYOLTextureData &d, const std::string &path)
        { SaveDDS(h, d, path.c_str()); });
}
