// Build-time generator of the encoding dialog's two alert icons: draws them and writes them as GIF bytes in a
// C++ source (namespace MipsmithIcons) with its header.
//
// Usage: GenerateMipsmithIcons <output folder>
// Writes MipsmithIcons.h and MipsmithIcons.cpp.
#include "ArtOutput.h"
#include "MipsmithAlertArt.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include "YOLTSignals.h"

int main(int argc, char **argv)
{
    YOLTHandleSignals();
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: GenerateMipsmithIcons <output folder>\n");
        return 2;
    }
    const std::string sDir = argv[1];
    mkdir(sDir.c_str(), 0777);

    CArtSourceWriter writer("MipsmithIcons");
    for (const SAlertIconArt &art : MipsmithAlertArt())
    {
        CArtCanvas canvas(kAlertIconSize, kAlertIconSize);
        art.fnDraw(canvas);
        const std::vector<unsigned char> vBytes = EncodeArt(canvas, EArtFormat::GIF);
        if (vBytes.empty())
        {
            std::fprintf(stderr, "GenerateMipsmithIcons: cannot encode %s\n", art.pszName);
            return 1;
        }
        writer.Add(art.pszName, vBytes);
    }
    std::string sError;
    if (!writer.WriteSource(sDir + "/MipsmithIcons.cpp", "MipsmithIcons.h", sError) ||
        !writer.WriteHeader(sDir + "/MipsmithIcons.h",
                            "// The encoding dialog's alert icons as GIF file bytes (generated).", sError))
    {
        std::fprintf(stderr, "GenerateMipsmithIcons: %s\n", sError.c_str());
        return 1;
    }
    return 0;
}
