// The files a model names beside itself (its textures and its materials' effect files), as seen from another
// folder: what a copy of the model in a new folder would not find.
#include "Scene.h"

#include <algorithm>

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
        consider(FX::FXPath::name(TextOf(m_pModel->psMaterials[i].pszEffectFileName)));
    return vNames;
}
