// Fuzz target of the vertex-program compiler's front half: the input is checked as the driver checks
// a source file (size, NUL bytes) and then run through the compiler as its source text.
#include <cstdint>
#include <string>

#include "compiler_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const char *pcText = reinterpret_cast<const char *>(pData);
    if (!CheckSourceText(pcText, nSize, "fuzz.vp"))
        return 0;
    const std::string sSource(pcText, nSize);
    CompileSourceText(sSource.c_str(), kXVUOptionOptimise, kXVUTargetGeneric, "fuzz");
    return 0;
}
