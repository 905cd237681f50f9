// Fuzz target of PCX images: the shared image check, then the toolkit's decoder.
#include "FuzzImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    return FuzzImageFile(pData, nSize, EImageFormat::PCX);
}
