// Build-time generator of the shared pictures: draws the icon set and the about-box pictures and writes them
// as C++ sources (namespace CommonRes) plus, for looking at, as image files.
//
// Usage: GenerateCommonArt <output folder>
// Writes CommonRes.h, CommonResIcons.cpp, TovanResIcons.cpp (the viewer's own icons), SplashYOLMipsmith.cpp,
// SplashYOLTovan.cpp, SplashYOLKompilEditor.cpp and the folder art/ with every picture as a file.
#include "ArtOutput.h"
#include "CommonArt.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include "YOLTSignals.h"

namespace
{
    struct SOutput
    {
        std::string sDir;
        CArtSourceWriter writer{"CommonRes"};
        std::string sError;
        bool bOk = true;

        void Add(const std::string &sName, const CArtCanvas &canvas, EArtFormat eFormat, const char *pszExtension)
        {
            const std::vector<unsigned char> vBytes = EncodeArt(canvas, eFormat);
            if (vBytes.empty())
            {
                Fail("cannot encode " + sName);
                return;
            }
            writer.Add(sName, vBytes);
            if (!WriteArtFile(sDir + "/art/" + sName + pszExtension, vBytes, sError))
                Fail(sError);
        }
        void Source(const std::string &sFile)
        {
            if (!writer.WriteSource(sDir + "/" + sFile, "CommonRes.h", sError))
                Fail(sError);
        }
        void Fail(const std::string &s)
        {
            std::fprintf(stderr, "GenerateCommonArt: %s\n", s.c_str());
            bOk = false;
        }
    };

    CArtCanvas Drawn(const SIconArt &art, int nSize)
    {
        CArtCanvas c(nSize, nSize);
        art.fnDraw(c);
        return c;
    }
}

int main(int argc, char **argv)
{
    YOLTHandleSignals();
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: GenerateCommonArt <output folder>\n");
        return 2;
    }
    SOutput out;
    out.sDir = argv[1];
    mkdir(out.sDir.c_str(), 0777);
    mkdir((out.sDir + "/art").c_str(), 0777);

    // Icons: program icons (GIF), triples in both sizes, 16-pixel singles.
    for (const SIconArt &art : CommonProgramArt())
        out.Add(art.pszName, Drawn(art, kProgramIconSize), EArtFormat::GIF, ".gif");
    const auto addTriples = [&out](const std::vector<SIconArt> &vArt)
    {
        for (const SIconArt &art : vArt)
        {
            for (int nSize : {16, 24})
            {
                const CArtCanvas normal = Drawn(art, nSize);
                const std::string sStem = std::string(art.pszName) + "_" + std::to_string(nSize);
                out.Add(sStem + "_png", normal, EArtFormat::PNG, ".png");
                out.Add(sStem + "_hot_png", HotVariant(normal), EArtFormat::PNG, ".png");
                out.Add(sStem + "_dis_png", DisabledVariant(normal), EArtFormat::PNG, ".png");
            }
        }
    };
    const auto addSingles = [&out](const std::vector<SIconArt> &vArt)
    {
        for (const SIconArt &art : vArt)
            out.Add(std::string(art.pszName) + "_16_png", Drawn(art, 16), EArtFormat::PNG, ".png");
    };
    addTriples(CommonTripleArt());
    addSingles(CommonSingleArt());
    out.Source("CommonResIcons.cpp");

    // The viewer's own icons, in a source of their own so only the viewer links them.
    addTriples(TovanTripleArt());
    addSingles(TovanSingleArt());
    out.Source("TovanResIcons.cpp");

    // About-box pictures, one source each so a program links only its own.
    const struct
    {
        const char *pszName;
        ESplash eProgram;
        EArtFormat eFormat;
        const char *pszExtension;
    } splashes[] = {
        {"SplashYOLMipsmith", ESplash::YOLMipsmith, EArtFormat::PNG, ".png"},
        {"SplashYOLTovan", ESplash::YOLTovan, EArtFormat::PNG, ".png"},
        {"SplashYOLKompilEditor", ESplash::YOLKompilEditor, EArtFormat::BMP, ".bmp"},
    };
    for (const auto &s : splashes)
    {
        CArtCanvas c(kSplashWidth, kSplashHeight);
        DrawSplash(c, s.eProgram);
        out.Add(s.pszName, c, s.eFormat, s.pszExtension);
        out.Source(std::string(s.pszName) + ".cpp");
    }

    if (!out.writer.WriteHeader(out.sDir + "/CommonRes.h",
                                "The shared pictures compiled into the GUI programs: icons and about-box pictures.",
                                out.sError))
        out.Fail(out.sError);
    return out.bOk ? 0 : 1;
}
