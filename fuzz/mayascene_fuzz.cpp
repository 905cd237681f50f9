// Fuzz target of the Maya stand-in's scene file reader: any text is read into a scene and option
// variables, or refused with a message; an accepted scene is walked by its full path names.
#include <cstdint>
#include <string>

#include "YOLMayaSceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const std::string sText(reinterpret_cast<const char *>(pData), nSize);
    CMayaScene sScene;
    std::map<std::string, std::string> OptionVars;
    std::string sError;
    if (ReadMayaSceneText(sText, "fuzz.json", sScene, OptionVars, sError))
        for (size_t n = 0; n < sScene.Nodes().size(); ++n)
            if (sScene.Find(sScene.FullPathName(int(n))) != int(n))
                __builtin_trap();
    return 0;
}
