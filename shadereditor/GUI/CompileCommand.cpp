// Building the compile dialog's command as words of quoted and plain parts, rendered as text and as arguments.
#include "CompileCommand.h"

#include "CompilePipeline.h"
#include "ShaderTabPage.h"

// Stands in a built command as one whole argument until EffectShaderArgs replaces it for each
// shader. PreviewText swaps it for the readable text below, so the two functions and
// BuildCompileCommand must share this constant.
const char *const kEffectShaderMarker = "\rgobo";
const char *const kEffectShaderPreview = "<GOBOshaders>";
// The position is the value of nXvuTarget: BuildCompileCommand adds an option for 1 and for 2, and
// none for 0.
const char *const aszXvuTargets[kNumXvuTargets] = {"XVU", "XVU Lite", "ARM VP"};

namespace
{
    // One part of a word: quoted parts stand in double quotes in the text; the argument is the parts joined.
    struct SPart
    {
        FXString s;
        bool bQuoted;
    };
    using Word = std::vector<SPart>;

    Word Plain(const FXString &s)
    {
        return {{s, false}};
    }
    Word Quoted(const FXString &s)
    {
        return {{s, true}};
    }

    // Builds both forms from the same words so that they cannot drift apart. A word of the plain
    // part -i and the quoted part "a b.vp" becomes -i"a b.vp" in the text but the single argument
    // "-ia b.vp", without quotes, in the vector.
    SCompileCommand Render(const std::vector<Word> &vWords)
    {
        SCompileCommand command;
        for (const Word &word : vWords)
        {
            FXString sArg;
            if (!command.sText.empty())
                command.sText += " ";
            for (const SPart &part : word)
            {
                command.sText += part.bQuoted ? "\"" + part.s + "\"" : part.s;
                sArg += part.s;
            }
            command.vArgs.push_back(sArg.text());
        }
        return command;
    }

    bool IsFragmentType(int nType)
    {
        return nType == CShaderTabPage::eGLSLESFragment || nType == CShaderTabPage::eGLSLFragment;
    }
}

// Effect types get a command that still holds the marker and must pass through EffectShaderArgs
// before it is run; the commands of the other types are complete.
SCompileCommand BuildCompileCommand(const SCompileChoices &choices)
{
    // The path without its extension, which each type adds itself: source "/src/a.glsl" with an
    // empty output folder gives "./a".
    const FXString sOut = OutputFolder(choices.sOutDir) + "/" + FileStem(choices.sSource);
    std::vector<Word> vWords = {Quoted(choices.sCompiler)};
    switch (choices.nType)
    {
        case CShaderTabPage::eText:
        {
            SCompileCommand command;
            command.sText = ReplacePlaceholders(choices.sCustom, choices.sSource, choices.sOutDir);
            // Split first, replace afterwards: a source called "my file.txt" put in for %f% then
            // stays one argument, whereas splitting the replaced text would cut it at the blank.
            for (const std::string &sWord : SplitCmdLine(choices.sCustom))
                command.vArgs.push_back(ReplacePlaceholders(sWord.c_str(), choices.sSource, choices.sOutDir).text());
            return command;
        }
        case CShaderTabPage::eVertexProgram:
        {
            // Option and path are two parts of one word, so no blank comes between them and they
            // reach the program as one argument.
            vWords.push_back({{"-i", false}, {choices.sSource, true}});
            vWords.push_back({{"-o", false}, {sOut + ".h", true}});
            if (choices.bNoOptimize)
                vWords.push_back(Plain("-do"));
            if (choices.bTiming)
                vWords.push_back(Plain("-t"));
            if (choices.bDebug)
                vWords.push_back(Plain("-debug"));
            if (choices.nXvuTarget == 1)
                vWords.push_back(Plain("-xvulite"));
            else if (choices.nXvuTarget == 2)
                vWords.push_back(Plain("-target=armvp"));
            // Returns before the shared options at the end, so bNoWarn and bProfile have no effect
            // on this type.
            return Render(vWords);
        }
        case CShaderTabPage::eGLSLESVertex:
        case CShaderTabPage::eGLSLESFragment:
        case CShaderTabPage::eGLSLVertex:
        case CShaderTabPage::eGLSLFragment:
        {
            const bool bFragment = IsFragmentType(choices.nType);
            vWords.push_back(Quoted(choices.sSource));
            vWords.push_back(Quoted(sOut + (bFragment ? ".fsc" : ".vsc")));
            vWords.push_back(Plain(bFragment ? "-f" : "-v"));
            break;
        }
        case CShaderTabPage::eGOBOGLES:
        // The marker takes the place that the source, output and stage arguments have for a plain
        // shader; the shared options still follow it.
        case CShaderTabPage::eGOBOGL: vWords.push_back(Plain(kEffectShaderMarker)); break;
        // An unlisted type gives an empty text and an empty vector, without even the compiler.
        default: return {};
    }
    if (choices.bNoWarn)
        vWords.push_back(Plain("-nowarn"));
    if (choices.bProfile)
        vWords.push_back(Plain("-profile"));
    return Render(vWords);
}

// Works on a copy because substitute changes the string it is called on, and the caller's command
// must keep its marker.
FXString PreviewText(const FXString &sCommand)
{
    return FXString(sCommand).substitute(kEffectShaderMarker, kEffectShaderPreview);
}

// Called with one shader's temporary path and kind, it turns {compiler, marker, "-nowarn"} into
// {compiler, path, path, "-f", "-nowarn"} for a fragment shader. The input vector is left alone,
// so it can serve for the next shader.
std::vector<std::string> EffectShaderArgs(const std::vector<std::string> &vArgs, const FXString &sTempPath,
                                          bool bFragment)
{
    std::vector<std::string> vOut;
    for (const std::string &sArg : vArgs)
    {
        if (sArg != kEffectShaderMarker)
        {
            vOut.push_back(sArg);
            continue;
        }
        vOut.push_back(sTempPath.text());
        vOut.push_back(sTempPath.text());
        vOut.push_back(bFragment ? "-f" : "-v");
    }
    return vOut;
}

// One pass from left to right: replaced values go to the output and are not searched again, so a
// file name that itself contains "%o%" stays as it is. Unknown names such as "%x%" are copied
// unchanged.
FXString ReplacePlaceholders(const FXString &sText, const FXString &sSource, const FXString &sOutFolder)
{
    const struct
    {
        const char *pszName;
        FXString sValue;
    } aPlaceholders[] = {{"%i%", FXPath::directory(sSource)},
                         {"%f%", FXPath::name(sSource)},
                         {"%b%", FileStem(sSource)},
                         {"%o%", OutputFolder(sOutFolder)}};
    // Every name in the table has to be exactly this long, since the comparison and the step past
    // a match both use it.
    constexpr FXint kNameLength = 3;
    FXString sOut;
    for (FXint i = 0; i < sText.length();)
    {
        bool bReplaced = false;
        for (const auto &placeholder : aPlaceholders)
            if (sText.length() - i >= kNameLength && compare(sText.text() + i, placeholder.pszName, kNameLength) == 0)
            {
                sOut += placeholder.sValue;
                i += kNameLength;
                bReplaced = true;
                break;
            }
        if (!bReplaced)
            sOut += sText[i++];
    }
    return sOut;
}

FXString FileStem(const FXString &sPath)
{
    const FXString sName = FXPath::name(sPath);
    const FXint nDot = sName.rfind('.');
    // Above 0, not just found: ".profile" keeps its whole name instead of becoming empty, and a
    // name without a dot gives -1. Only the last extension goes, so "a.tar.gz" becomes "a.tar".
    return nDot > 0 ? sName.left(nDot) : sName;
}

FXString OutputFolder(const FXString &sOutDir)
{
    // Without the "." an empty folder followed by "/" would name a file in the root folder.
    return sOutDir.empty() ? FXString(".") : sOutDir;
}

FXString ResolveToolPath(const FXString &sSetting, const FXString &sExePath)
{
    // The first argument is the base for a relative setting; a setting that is already absolute
    // does not use it.
    return FXPath::absolute(sExePath, sSetting);
}
