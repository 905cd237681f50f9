// Fuzz target of JPEG images: the shared image check, then libjpeg.
#include "FuzzImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    return FuzzImageFile(pData, nSize, EImageFormat::JPEG);
}
