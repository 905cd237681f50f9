// Fuzz target of the 3ds Max stand-in's scene file reader: any text is read into a scene or refused with
// a message; an accepted scene's nodes are found by their IDs and placed in the world at its start and
// end.
#include <cstdint>
#include <string>

#include "YOLMaxSceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const std::string sText(reinterpret_cast<const char *>(pData), nSize);
    CMaxScene sScene;
    std::string sError;
    if (!ReadMaxSceneText(sText, "fuzz.json", sScene, sError))
    {
        if (sError.empty())
            __builtin_trap();
        return 0;
    }
    for (size_t n = 0; n < sScene.Nodes().size(); ++n)
    {
        if (sScene.Find(sScene.Nodes()[n].nId) != int(n))
            __builtin_trap();
        sScene.WorldTM(int(n), sScene.tStart);
        sScene.WorldTM(int(n), sScene.tEnd);
    }
    return 0;
}
