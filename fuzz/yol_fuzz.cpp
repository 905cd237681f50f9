// Fuzz target of the YOL texture file reader (and, on the same bytes, the C-header texture reader): an accepted texture is decoded
// to working pixels, saved in the same container and must load again.
#include "FuzzTexture.h"

using namespace yoltexlib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    try
    {
        CYOLTextureHeader h2;
        CYOLTextureData d2;
        SafeArray<std::uint8_t> a2 = fuzz::arrayOf(pData, nSize);
        LoadYOLHeader(h2, d2, a2);
    }
    catch (const YOLException &)
    {
    }
    return fuzz::fuzzTextureRoundTrip(
        pData, nSize, "yol",
        [](CYOLTextureHeader &h, CYOLTextureData &d, SafeArray<std::uint8_t> &a) { LoadYOL(h, d, a); },
        [](const CYOLTextureHeader &h, const CYOLTextureData &d, const std::string &path)
        { SaveYOL(h, d, CYOLTString(path.c_str())); });
}
