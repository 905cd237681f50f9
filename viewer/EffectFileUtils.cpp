// Effect-file utilities for the viewer's dialogs: effect names through the effect-file reader, and
// the semantics table as text.
#include "EffectFileUtils.h"

#include <stdexcept>
#include <string>

#include "YOLTGOBOParser.h"
#include "YOLTGOBOSemanticsInfo.h"

namespace
{
    // Column in which the dots of the semantics list end.
    const size_t c_nSemanticsNameColumn = 23;

    // The parsed file; the reader's own message is not passed on.
    void ParseOrThrow(const FX::FXString &sFileName, CYOLTGOBOParser &parser)
    {
        CYOLTString sError;
        if (sFileName.empty() || parser.ParseFromFile(sFileName.text(), &sError) != 0 || parser.vEffects.empty())
            throw std::runtime_error(std::string("Failed to get effects for ") + sFileName.text());
    }
} // namespace

FX::FXString UtilGetFirstEffectName(const FX::FXString &sFileName)
{
    CYOLTGOBOParser parser;
    ParseOrThrow(sFileName, parser);
    return FX::FXString(parser.vEffects.front().sName.c_str());
}

std::vector<FX::FXString> UtilGetEffectNames(const FX::FXString &sFileName)
{
    CYOLTGOBOParser parser;
    ParseOrThrow(sFileName, parser);
    std::vector<FX::FXString> vNames;
    for (const SYOLTGOBOParserEffect &sEffect : parser.vEffects)
        vNames.push_back(FX::FXString(sEffect.sName.c_str()));
    return vNames;
}

FX::FXString GetSemanticsList()
{
    std::string s;
    for (const SYOLTSemanticInfo &sInfo : c_psSemanticsInfo)
    {
        const std::string sName = sInfo.pszName;
        s += sName + " ";
        if (sName.size() < c_nSemanticsNameColumn)
            s.append(c_nSemanticsNameColumn - sName.size(), '.');
        s += std::string(" ") + sInfo.pszDescription + "\n";
    }
    return FX::FXString(s.c_str());
}
