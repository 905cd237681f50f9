// Fuzz target of PNG images: the shared image check, then libpng.
#include "FuzzImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    return FuzzImageFile(pData, nSize, EImageFormat::PNG);
}
