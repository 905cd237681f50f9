// Fuzz target of the YOL texture file reader (and, on the same bytes, the C-header texture reader): every
// image operation runs on an accepted texture and its decoding, which is saved and must load again.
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
        fuzz::fuzzImageOperations(CYOLTexture(h2, d2), fuzz::seedOf(pData, nSize));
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
