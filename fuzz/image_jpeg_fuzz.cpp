// Fuzz target of JPEG images: the shared image check, then libjpeg.
#include "FuzzImageFile.h"

// libjpeg decodes even a damaged scan whole: smaller images keep each run short.
constexpr uint64_t kFuzzMaxJPEGPixels = uint64_t(1) << 12;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    return FuzzImageFile(pData, nSize, EImageFormat::JPEG, kFuzzMaxJPEGPixels);
}
