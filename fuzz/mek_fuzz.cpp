// Fuzz target of the MEK model file reader: the input is read as a whole model
// and as an options extraction; an accepted model is queried and written back.
#include "YOLTModelMEK.h"
#include "YOLTestModelMEK.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    {
        char abOptions[64], abHistory[16];
        CYOLTModelMEK m;
        m.ReadFromMemory(pData, nSize, abOptions, sizeof(abOptions), abHistory, sizeof(abHistory));
    }

    CYOLTModelMEK m;
    if (m.ReadFromMemory(pData, nSize) != 0)
        return 0;
    yol_test::QueryEveryFrame(m);

    // Written back and read again, the model must be accepted.
    static const std::string s_sPath = "/tmp/mek_fuzz_" + std::to_string(getpid()) + ".mek";
    if (m.SaveMEK(s_sPath.c_str(), nullptr, nullptr) == 0)
    {
        CYOLTModelMEK sAgain;
        if (sAgain.ReadFromFile(s_sPath.c_str()) != 0)
            __builtin_trap();
        remove(s_sPath.c_str());
    }

    for (uint32_t i = 0; i < m.nMeshes; ++i)
    {
        YOLTModelMEKToggleInterleaved(m.psMeshes[i]);
        YOLTModelMEKToggleStrips(m.psMeshes[i]);
        YOLTModelMEKToggleInterleaved(m.psMeshes[i]);
        YOLTModelMEKDeIndex(m.psMeshes[i]);
    }
    YOLTModelMEKToggleFixedPoint(m);
    return 0;
}
