// Fuzz target of GIF images: the shared image check, then the project's reader.
#include "FuzzImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    return FuzzImageFile(pData, nSize, EImageFormat::GIF);
}
