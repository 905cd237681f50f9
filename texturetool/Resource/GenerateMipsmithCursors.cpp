// Build-time generator of the texture tool's two view-panel cursors: draws them and writes them as GIF bytes
// in a C++ source (namespace MipsmithRes) with its header.
//
// Usage: GenerateMipsmithCursors <output folder>
// Writes MipsmithRes.h and MipsmithRes.cpp.
#include "ArtOutput.h"
#include "MipsmithCursorArt.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include "YOLTSignals.h"

int main(int argc, char **argv)
{
    YOLTHandleSignals();
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: GenerateMipsmithCursors <output folder>\n");
        return 2;
    }
    const std::string sDir = argv[1];
    mkdir(sDir.c_str(), 0777);

    CArtSourceWriter writer("MipsmithRes");
    for (const SCursorArt &art : MipsmithCursorArt())
    {
        CArtCanvas canvas(kCursorSize, kCursorSize);
        art.fnDraw(canvas);
        const std::vector<unsigned char> vBytes = EncodeArt(canvas, EArtFormat::GIF);
        if (vBytes.empty())
        {
            std::fprintf(stderr, "GenerateMipsmithCursors: cannot encode %s\n", art.pszName);
            return 1;
        }
        writer.Add(art.pszName, vBytes);
    }
    std::string sError;
    if (!writer.WriteSource(sDir + "/MipsmithRes.cpp", "MipsmithRes.h", sError) ||
        !writer.WriteHeader(sDir + "/MipsmithRes.h", "// The texture tool's cursors as GIF file bytes (generated).",
                            sError))
    {
        std::fprintf(stderr, "GenerateMipsmithCursors: %s\n", sError.c_str());
        return 1;
    }
    return 0;
}
