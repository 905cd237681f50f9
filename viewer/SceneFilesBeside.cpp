// The files a model names beside itself (its textures, its materials' effect files and what those name), as seen
// from another folder: what a copy of the model in a new folder would not find.
#include "Scene.h"

#include <algorithm>

#include "YOLTGOBOParser.h"
#include "YOLTResourceFile.h"

namespace
{
    FX::FXString TextOf(const char *psz)
    {
        return psz ? FX::FXString(psz) : FX::FXString();
    }
}

std::vector<FX::FXString> CScene::FilesLeftBehind(const FX::FXString &sFromFolder) const
{
    std::vector<FX::FXString> vNames;
    const FX::FXString sTo = GetMekDirectory();
    if (sFromFolder.empty() || sTo.empty() || FX::FXPath::simplify(sFromFolder) == FX::FXPath::simplify(sTo))
        return vNames;
    const auto consider = [&](const FX::FXString &sName)
    {
        // A name with its own absolute path is found wherever the model is.
        if (sName.empty() || FX::FXPath::isAbsolute(sName) ||
            std::find(vNames.begin(), vNames.end(), sName) != vNames.end())
            return;
        if (FX::FXStat::isFile(sFromFolder + "/" + sName) && !FX::FXStat::exists(sTo + "/" + sName))
            vNames.push_back(sName);
    };
    // As the renderer looks for them: textures by the name the model holds, effect files by their file name.
    for (uint32_t i = 0; i < m_pModel->nTextures; ++i)
        consider(TextOf(m_pModel->psTextures[i].pszFile));
    for (uint32_t i = 0; i < m_pModel->nMaterials; ++i)
    {
        const FX::FXString sEffect = FX::FXPath::name(TextOf(m_pModel->psMaterials[i].pszEffectFileName));
        consider(sEffect);
        // What the effect file beside the model names beside itself: the copy already there, else the one to be
        // copied. Its shader files are read from sFromFolder, where those to be copied are; an effect file that
        // does not read there names what it named before the fault.
        if (sEffect.empty())
            continue;
        const CYOLTResourceFile text(sEffect.text(),
                                     FX::FXStat::isFile(sTo + "/" + sEffect) ? sTo.text() : sFromFolder.text());
        if (!text.IsOpen() || text.IsFromMemory())
            continue;
        CYOLTGOBOParser parser;
        CYOLTString sError;
        parser.ParseFromMemory(text.StringPtr(), &sError, sFromFolder.text());
        for (const std::string &sNamed : YOLTGOBOFilesNamed(parser))
            consider(sNamed.c_str());
    }
    return vNames;
}
