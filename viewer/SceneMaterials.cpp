// The scene's materials: getters and setters with their change codes, blend presets, effect files and
// plain textures with their full paths, adding and deleting materials and textures, and the assignment of
// materials to objects.
#include "Scene.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "SceneDetail.h"
#include "TovanData.h"

using scene_detail::CopyText;
using scene_detail::ReplaceText;

const char *const c_differentDirectoryWarning =
    "WARNING: MEK format does not store the path to effect files, or texture files.\nKeep all MEK, effect files "
    "and texture files in the same working directory to avoid \nspecifying the path next time you load this MEK "
    "file.";

namespace
{
    // Blend state each preset writes; the custom preset writes none.
    struct SBlendPreset
    {
        // The presets below are filled by position, so this order of source before destination,
        // and colour before alpha, must match them.
        EMEKBlendFunc eSrcColour, eSrcAlpha, eDstColour, eDstAlpha;
    };
    // Colour is source times its alpha plus destination times the rest: source 1.0 at alpha 0.25
    // over 0.2 gives 0.25 + 0.15 = 0.4. The source alpha is written unchanged.
    const SBlendPreset kPresetTranslucent = {EMEKBlendFuncSrcAlpha, EMEKBlendFuncOne, EMEKBlendFuncOneMinusSrcAlpha,
                                             EMEKBlendFuncZero};
    // Adds the source colour to the destination: 0.25 over 0.5 gives 0.75. Alpha is replaced by
    // that of the source.
    const SBlendPreset kPresetAdditive = {EMEKBlendFuncOne, EMEKBlendFuncOne, EMEKBlendFuncOne, EMEKBlendFuncZero};
    // Multiplies the two colours: 0.5 over 0.4 gives 0.2. Both alpha factors are zero, so the
    // blended alpha is zero.
    const SBlendPreset kPresetModulate = {EMEKBlendFuncDstColor, EMEKBlendFuncZero, EMEKBlendFuncZero,
                                          EMEKBlendFuncZero};

    // Default values of a material added by the viewer.
    const float kNewOpacity = 1.0f;
    const float kNewColour = 0.5f;
    const float kNewShininess = 0.5f;

    FX::FXString TextOf(const char *psz)
    {
        return psz ? FX::FXString(psz) : FX::FXString();
    }

    // A path that is not absolute is taken in the model's directory.
    FX::FXString Resolve(const FX::FXString &sPath, const FX::FXString &sMekDirectory)
    {
        return FX::FXPath::isAbsolute(sPath) ? sPath : sMekDirectory + "/" + sPath;
    }

    // Grows a C-allocated array by one zero-filled element; throws std::bad_alloc.
    template<typename T>
    T &Append(T *&p, uint32_t &nCount)
    {
        // The array may move, so pointers into it taken before the call are stale afterwards. The
        // result goes to a separate pointer: when realloc fails, the old array and its count are
        // still intact.
        void *pNew = realloc(p, (size_t(nCount) + 1) * sizeof(T));
        if (!pNew)
            throw std::bad_alloc();
        p = static_cast<T *>(pNew);
        // Zero bytes make the element's text pointers null, so they can be freed or replaced even
        // if nothing was stored in them.
        memset(&p[nCount], 0, sizeof(T));
        return p[nCount++];
    }
}

// Null stands for an index out of range, and the helpers below turn it into a default or a refused
// store. Don't hold the pointer across AddMaterial, which may move the array, or DeleteMaterial,
// which shifts it.
SMEKMaterial *CScene::MaterialAt(unsigned nMaterial)
{
    return nMaterial < m_pModel->nMaterials ? &m_pModel->psMaterials[nMaterial] : nullptr;
}

const SMEKMaterial *CScene::MaterialAt(unsigned nMaterial) const
{
    return nMaterial < m_pModel->nMaterials ? &m_pModel->psMaterials[nMaterial] : nullptr;
}

FX::FXString CScene::GetMaterialName(unsigned nMaterial) const
{
    const SMEKMaterial *p = MaterialAt(nMaterial);
    return p ? TextOf(p->pszMaterialName) : FX::FXString();
}

void CScene::SetMaterialName(unsigned nMaterial, const FX::FXString &sName)
{
    SMEKMaterial *p = MaterialAt(nMaterial);
    if (!p)
        return;
    ReplaceText(p->pszMaterialName, sName.text());
    m_bModified = true;
    Notify(eUpdateMaterial);
}

namespace
{
    // A field of the material, or the default without a material.
    template<typename T>
    T Value(const SMEKMaterial *p, T SMEKMaterial::*pField, T tDefault)
    {
        // T is deduced from the field and from the default, so the two types must agree: a plain 0
        // for a float field would not compile.
        return p ? p->*pField : tDefault;
    }

    // Returns whether there was a material to store into, so that the setters mark the scene and
    // notify only after a real change.
    template<typename T>
    bool Store(SMEKMaterial *p, T SMEKMaterial::*pField, T t)
    {
        if (p)
            p->*pField = t;
        return p != nullptr;
    }

    // N floats of the material as a vector; zero without a material.
    template<typename V, size_t N>
    V Vector(const SMEKMaterial *p, float (SMEKMaterial::*pField)[N])
    {
        // N comes from the array's own size, so the copy always covers the whole field. V must
        // have room for that many floats.
        V v;
        if (p)
            memcpy(v.ptr(), p->*pField, sizeof(float) * N);
        return v;
    }

    template<typename V, size_t N>
    bool StoreVector(SMEKMaterial *p, float (SMEKMaterial::*pField)[N], const V &v)
    {
        if (p)
            memcpy(p->*pField, v.ptr(), sizeof(float) * N);
        return p != nullptr;
    }
}

// Each value setter: store, modified, redraw, material.
float CScene::GetMaterialOpacity(unsigned n) const
{
    // An index out of range also gives 0, so the value alone does not tell a missing material from
    // a fully transparent one.
    return Value(MaterialAt(n), &SMEKMaterial::fOpacity, 0.0f);
}
void CScene::SetMaterialOpacity(unsigned n, float f)
{
    // The value is stored as given, without clamping to a range.
    if (Store(MaterialAt(n), &SMEKMaterial::fOpacity, f))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
float CScene::GetMaterialShininess(unsigned n) const
{
    return Value(MaterialAt(n), &SMEKMaterial::fShininess, 0.0f);
}
void CScene::SetMaterialShininess(unsigned n, float f)
{
    if (Store(MaterialAt(n), &SMEKMaterial::fShininess, f))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
EMEKBlendFunc CScene::GetMaterialBlendSourceRGB(unsigned n) const
{
    return Value(MaterialAt(n), &SMEKMaterial::eSrcColourBlend, EMEKBlendFuncZero);
}
void CScene::SetMaterialBlendSourceRGB(unsigned n, EMEKBlendFunc e)
{
    // Goes straight to the model: neither the blend-enabled flag nor the mode kept in
    // m_vBlendModes changes. The other blend factor and operation setters work the same way.
    if (Store(MaterialAt(n), &SMEKMaterial::eSrcColourBlend, e))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
EMEKBlendFunc CScene::GetMaterialBlendSourceAlpha(unsigned n) const
{
    return Value(MaterialAt(n), &SMEKMaterial::eSrcAlphaBlend, EMEKBlendFuncZero);
}
void CScene::SetMaterialBlendSourceAlpha(unsigned n, EMEKBlendFunc e)
{
    if (Store(MaterialAt(n), &SMEKMaterial::eSrcAlphaBlend, e))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
EMEKBlendFunc CScene::GetMaterialBlendDestRGB(unsigned n) const
{
    return Value(MaterialAt(n), &SMEKMaterial::eDstColourBlend, EMEKBlendFuncZero);
}
void CScene::SetMaterialBlendDestRGB(unsigned n, EMEKBlendFunc e)
{
    if (Store(MaterialAt(n), &SMEKMaterial::eDstColourBlend, e))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
EMEKBlendFunc CScene::GetMaterialBlendDestAlpha(unsigned n) const
{
    return Value(MaterialAt(n), &SMEKMaterial::eDstAlphaBlend, EMEKBlendFuncZero);
}
void CScene::SetMaterialBlendDestAlpha(unsigned n, EMEKBlendFunc e)
{
    if (Store(MaterialAt(n), &SMEKMaterial::eDstAlphaBlend, e))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
EMEKBlendOp CScene::GetMaterialBlendRGBOp(unsigned n) const
{
    // Without a material the answer is addition, the operation that the presets and new materials
    // also use.
    return Value(MaterialAt(n), &SMEKMaterial::eColourBlendOp, EMEKBlendOpAdd);
}
void CScene::SetMaterialBlendRGBOp(unsigned n, EMEKBlendOp e)
{
    if (Store(MaterialAt(n), &SMEKMaterial::eColourBlendOp, e))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
EMEKBlendOp CScene::GetMaterialBlendAlphaOp(unsigned n) const
{
    return Value(MaterialAt(n), &SMEKMaterial::eAlphaBlendOp, EMEKBlendOpAdd);
}
void CScene::SetMaterialBlendAlphaOp(unsigned n, EMEKBlendOp e)
{
    if (Store(MaterialAt(n), &SMEKMaterial::eAlphaBlendOp, e))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
YOLTVec3 CScene::GetMaterialAmbient(unsigned n) const
{
    return Vector<YOLTVec3>(MaterialAt(n), &SMEKMaterial::afMatAmbient);
}
void CScene::SetMaterialAmbient(unsigned n, YOLTVec3 v)
{
    if (StoreVector(MaterialAt(n), &SMEKMaterial::afMatAmbient, v))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
YOLTVec3 CScene::GetMaterialDiffuse(unsigned n) const
{
    return Vector<YOLTVec3>(MaterialAt(n), &SMEKMaterial::afMatDiffuse);
}
void CScene::SetMaterialDiffuse(unsigned n, YOLTVec3 v)
{
    if (StoreVector(MaterialAt(n), &SMEKMaterial::afMatDiffuse, v))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
YOLTVec3 CScene::GetMaterialSpecular(unsigned n) const
{
    return Vector<YOLTVec3>(MaterialAt(n), &SMEKMaterial::afMatSpecular);
}
void CScene::SetMaterialSpecular(unsigned n, YOLTVec3 v)
{
    if (StoreVector(MaterialAt(n), &SMEKMaterial::afMatSpecular, v))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
YOLTVec4 CScene::GetMaterialBlendColour(unsigned n) const
{
    // The colour and factor fields hold four floats, hence YOLTVec4 here where the ambient,
    // diffuse and specular colours use YOLTVec3.
    return Vector<YOLTVec4>(MaterialAt(n), &SMEKMaterial::afBlendColour);
}
void CScene::SetMaterialBlendColour(unsigned n, YOLTVec4 v)
{
    if (StoreVector(MaterialAt(n), &SMEKMaterial::afBlendColour, v))
        Edited(eUpdateRedraw, eUpdateMaterial);
}
YOLTVec4 CScene::GetMaterialBlendFactor(unsigned n) const
{
    return Vector<YOLTVec4>(MaterialAt(n), &SMEKMaterial::afBlendFactor);
}
void CScene::SetMaterialBlendFactor(unsigned n, YOLTVec4 v)
{
    if (StoreVector(MaterialAt(n), &SMEKMaterial::afBlendFactor, v))
        Edited(eUpdateRedraw, eUpdateMaterial);
}

// The mode is kept beside the model, in a list parallel to the materials. It is not derived from
// the material's factors.
EBlendMode CScene::GetMaterialBlendMode(unsigned nMaterial) const
{
    return nMaterial < m_vBlendModes.size() ? m_vBlendModes[nMaterial] : eBlendModeDisable;
}

// Keeps the remembered mode and the material's blend state in step. Factors set one by one
// afterwards do not change the remembered mode.
void CScene::SetMaterialBlendMode(unsigned nMaterial, EBlendMode eMode)
{
    SMEKMaterial *p = MaterialAt(nMaterial);
    if (!p || nMaterial >= m_vBlendModes.size())
        return;
    m_vBlendModes[nMaterial] = eMode;
    const SBlendPreset *pPreset = nullptr;
    switch (eMode)
    {
        // Just the flag is cleared. The factors survive, so a later switch to the custom mode
        // brings them back into effect.
        case eBlendModeDisable: p->dwMaterialFlags &= ~MEK_MATERIAL_BLEND_ENABLED; break;
        case eBlendModeTranslucent: pPreset = &kPresetTranslucent; break;
        case eBlendModeAdditive: pPreset = &kPresetAdditive; break;
        case eBlendModeModulate: pPreset = &kPresetModulate; break;
        // Starts from whatever factors the material holds: after the additive preset, for example,
        // a custom blend begins with one and one.
        case eBlendModeCustom: p->dwMaterialFlags |= MEK_MATERIAL_BLEND_ENABLED; break;
    }
    if (pPreset)
    {
        p->dwMaterialFlags |= MEK_MATERIAL_BLEND_ENABLED;
        p->eSrcColourBlend = pPreset->eSrcColour;
        p->eSrcAlphaBlend = pPreset->eSrcAlpha;
        p->eDstColourBlend = pPreset->eDstColour;
        p->eDstAlphaBlend = pPreset->eDstAlpha;
        // A preset also resets the operations and the constant colour and factor, so that
        // leftovers of a custom blend cannot change its result.
        p->eColourBlendOp = p->eAlphaBlendOp = EMEKBlendOpAdd;
        memset(p->afBlendColour, 0, sizeof(p->afBlendColour));
        memset(p->afBlendFactor, 0, sizeof(p->afBlendFactor));
    }
    Edited(eUpdateRedraw, eUpdateMaterial);
}

// Touches the flag alone: unlike SetMaterialBlendMode it neither changes the remembered mode,
// marks the scene as modified nor notifies listeners. SetMaterialBlendDisable is its counterpart.
void CScene::SetMaterialBlendEnable(unsigned nMaterial)
{
    if (SMEKMaterial *p = MaterialAt(nMaterial))
        p->dwMaterialFlags |= MEK_MATERIAL_BLEND_ENABLED;
}

void CScene::SetMaterialBlendDisable(unsigned nMaterial)
{
    if (SMEKMaterial *p = MaterialAt(nMaterial))
        p->dwMaterialFlags &= ~MEK_MATERIAL_BLEND_ENABLED;
}

FX::FXString CScene::GetMaterialEffectName(unsigned nMaterial) const
{
    const SMEKMaterial *p = MaterialAt(nMaterial);
    return p ? TextOf(p->pszEffectEntryName) : FX::FXString();
}

// Gives the full path from the extensions. The model itself holds just the file name.
FX::FXString CScene::GetMaterialEffectFileName(unsigned nMaterial) const
{
    return nMaterial < m_vMaterialExtensions.size() ? m_vMaterialExtensions[nMaterial].sEffectFile : FX::FXString();
}

FX::FXString CScene::GetMaterialTextureFileName(unsigned nMaterial) const
{
    if (nMaterial >= m_vMaterialExtensions.size())
        return FX::FXString();
    const FX::FXString &sPath = m_vMaterialExtensions[nMaterial].sTextureFile;
    // A texture in the model's directory is shown by its bare name, one from elsewhere by its full
    // path: with the model in /m, /m/a.pvr gives a.pvr, while /t/a.pvr stays whole.
    return FX::FXPath::directory(sPath) == GetMekDirectory() ? FX::FXPath::name(sPath) : sPath;
}

// Under OpenGL ES 1 the answer is no even when the material names an effect file.
bool CScene::IsMaterialEffectFileEffect(unsigned nMaterial) const
{
    const SMEKMaterial *p = MaterialAt(nMaterial);
    return p && GetAPIType() != eAPIOGLES1 && p->pszEffectFileName && *p->pszEffectFileName;
}

// A material uses either an effect file or a plain texture, so setting one clears the other.
// Unknown indices are ignored. SetMaterialToUseNoEffectFileEffect is the opposite switch.
void CScene::SetMaterialToUseEffectFile(unsigned nMaterial, const FX::FXString &sEffectFile,
                                        const FX::FXString &sEffectName)
{
    SMEKMaterial *p = MaterialAt(nMaterial);
    if (!p || nMaterial >= m_vMaterialExtensions.size())
        return;
    const FX::FXString sPath = Resolve(sEffectFile, GetMekDirectory());
    CMaterialExtensions &ext = m_vMaterialExtensions[nMaterial];
    ext.sTextureFile = FX::FXString();
    ext.sEffectFile = sPath;
    // Clears the first texture slot, the one that the plain texture path uses. The texture itself
    // stays in the model's list, and the other slots are not touched.
    p->anTextures[0] = -1;
    // The model gets the file name without its directory; the full path lives in the extension for
    // this session.
    ReplaceText(p->pszEffectFileName, FX::FXPath::name(sPath).text());
    ReplaceText(p->pszEffectEntryName, sEffectName.text());
    // A reload rather than a redraw, because other files are now needed, not just other values.
    Edited(eUpdateReload, eUpdateMaterial);
}

void CScene::SetMaterialToUseNoEffectFileEffect(unsigned nMaterial, const FX::FXString &sTextureFile)
{
    SMEKMaterial *p = MaterialAt(nMaterial);
    if (!p || nMaterial >= m_vMaterialExtensions.size())
        return;
    // An empty name means a material without a texture. It must not be resolved, since that would
    // turn it into the directory's path with a slash and look like a texture.
    const FX::FXString sPath = sTextureFile.empty() ? sTextureFile : Resolve(sTextureFile, GetMekDirectory());
    CMaterialExtensions &ext = m_vMaterialExtensions[nMaterial];
    ext.sTextureFile = sPath;
    ext.sEffectFile = FX::FXString();
    // Both texts belong to the model and come from the C allocator. Null pointers make
    // IsMaterialEffectFileEffect answer no from here on.
    free(p->pszEffectFileName);
    free(p->pszEffectEntryName);
    p->pszEffectFileName = p->pszEffectEntryName = nullptr;

    int32_t nTexture = -1;
    if (!sPath.empty())
    {
        const FX::FXString sName = FX::FXPath::name(sPath);
        // An existing texture of the same file name is reused instead of being added twice. The
        // index doubles as the loop's stop condition, so the first match wins.
        for (uint32_t i = 0; i < m_pModel->nTextures && nTexture < 0; ++i)
            if (m_pModel->psTextures[i].pszFile && sName == m_pModel->psTextures[i].pszFile)
                nTexture = int32_t(i);
        if (nTexture < 0)
        {
            // Adding may move the texture array but not the materials, so p stays valid. The new
            // texture is the last one, which gives its index.
            AddTexture(sName.text());
            nTexture = int32_t(m_pModel->nTextures - 1);
        }
    }
    p->anTextures[0] = nTexture;
    Edited(eUpdateReload, eUpdateMaterial);
}

// The text is copied before the array grows, so a failed copy leaves the model as it was. If
// growing fails, the copy is freed here, because nothing owns it yet. On success the model owns
// it.
void CScene::AddTexture(const char *pszFile)
{
    char *pszCopy = CopyText(pszFile);
    try
    {
        Append(m_pModel->psTextures, m_pModel->nTextures).pszFile = pszCopy;
    }
    catch (...)
    {
        free(pszCopy);
        throw;
    }
}

// Adds an opaque grey material without textures or effect and returns its index. The scene is not
// marked as modified and nobody is notified here.
unsigned CScene::AddMaterial(const char *pszName)
{
    char *pszCopy = CopyText(pszName);
    SMEKMaterial *pMaterial;
    try
    {
        // Room in both parallel lists is reserved before the model changes. The additions at the
        // end then need no memory, so the lists cannot fall behind the material array.
        m_vMaterialExtensions.reserve(m_vMaterialExtensions.size() + 1);
        m_vBlendModes.reserve(m_vBlendModes.size() + 1);
        pMaterial = &Append(m_pModel->psMaterials, m_pModel->nMaterials);
    }
    catch (...)
    {
        free(pszCopy);
        throw;
    }
    SMEKMaterial &m = *pMaterial;
    m.pszMaterialName = pszCopy;
    // The zeroed slots would mean texture 0, so each is set to -1 for none.
    for (int32_t &n : m.anTextures)
        n = -1;
    m.fOpacity = kNewOpacity;
    for (int i = 0; i < 3; ++i)
        m.afMatAmbient[i] = m.afMatDiffuse[i] = m.afMatSpecular[i] = kNewColour;
    m.fShininess = kNewShininess;
    // One and zero make the source replace the destination, so the material looks the same whether
    // blending is on or off.
    m.eSrcColourBlend = m.eSrcAlphaBlend = EMEKBlendFuncOne;
    m.eDstColourBlend = m.eDstAlphaBlend = EMEKBlendFuncZero;
    m.eColourBlendOp = m.eAlphaBlendOp = EMEKBlendOpAdd;
    GrowMaterialExtensions();
    m_vBlendModes.push_back(eBlendModeDisable);
    return m_pModel->nMaterials - 1;
}

// The index must be valid and no material may still use it, since a slot equal to nTexture is not
// changed here. DeleteMaterial checks both first.
void CScene::RemoveTexture(uint32_t nTexture)
{
    CYOLTModelMEK &s = *m_pModel;
    free(s.psTextures[nTexture].pszFile);
    // Closes the gap over the removed entry: with 5 textures, removing number 2 moves the last 2
    // down. The array keeps its allocation.
    memmove(&s.psTextures[nTexture], &s.psTextures[nTexture + 1], (s.nTextures - nTexture - 1) * sizeof(SMEKTexture));
    --s.nTextures;
    for (uint32_t i = 0; i < s.nMaterials; ++i)
        for (int32_t &n : s.psMaterials[i].anTextures)
            if (n > int32_t(nTexture))
                --n;
}

void CScene::DeleteMaterial(unsigned nMaterial)
{
    CYOLTModelMEK &s = *m_pModel;
    if (nMaterial >= s.nMaterials)
        return;

    // The material leaves the arrays; the remaining ones keep their order.
    SMEKMaterial sDeleted = s.psMaterials[nMaterial];
    // The copy made above now holds the deleted material's text pointers, which the move
    // overwrites in the array. They are freed from that copy further down.
    memmove(&s.psMaterials[nMaterial], &s.psMaterials[nMaterial + 1],
            (s.nMaterials - nMaterial - 1) * sizeof(SMEKMaterial));
    --s.nMaterials;
    // The parallel lists lose the same entry, or later materials would show their neighbour's
    // paths and blend mode.
    if (nMaterial < m_vMaterialExtensions.size())
        m_vMaterialExtensions.erase(m_vMaterialExtensions.begin() + nMaterial);
    if (nMaterial < m_vBlendModes.size())
        m_vBlendModes.erase(m_vBlendModes.begin() + nMaterial);

    // Its texture goes when no remaining material uses it in any slot.
    const int32_t nTexture = sDeleted.anTextures[0];
    // The search runs after the material has left the array, so its own use does not count. Just
    // the texture of its first slot is considered for removal.
    if (nTexture >= 0 && uint32_t(nTexture) < s.nTextures)
    {
        bool bUsed = false;
        for (uint32_t i = 0; i < s.nMaterials && !bUsed; ++i)
            for (int32_t n : s.psMaterials[i].anTextures)
                bUsed = bUsed || n == nTexture;
        if (!bUsed)
            RemoveTexture(uint32_t(nTexture));
    }
    free(sDeleted.pszMaterialName);
    free(sDeleted.pszEffectFileName);
    free(sDeleted.pszEffectEntryName);

    // Node references follow the shift: after deleting material 2, a node with 2 gets -1, one with
    // 4 gets 3, and one with 1 stays.
    for (uint32_t i = 0; i < s.nNodes; ++i)
    {
        int32_t &n = s.psNodes[i].nMaterial;
        if (n == int32_t(nMaterial))
            n = -1;
        else if (n > int32_t(nMaterial))
            --n;
    }
    Edited(eUpdateReload, eUpdateMaterial);
}

// Rebuilds the paths from the names in the model and its directory. Full paths chosen earlier in
// another folder are lost.
void CScene::LoadMaterialExtensions()
{
    m_vMaterialExtensions.assign(m_pModel->nMaterials, CMaterialExtensions());
    for (uint32_t i = 0; i < m_pModel->nMaterials; ++i)
        LoadExtenstionsForMaterial(i);
}

// An effect file takes precedence over a texture. Just one of the two paths is written and the
// other is not cleared, so the entry should be empty on entry, as LoadMaterialExtensions leaves
// it.
void CScene::LoadExtenstionsForMaterial(unsigned nMaterial)
{
    const SMEKMaterial *p = MaterialAt(nMaterial);
    if (!p || nMaterial >= m_vMaterialExtensions.size())
        return;
    CMaterialExtensions &ext = m_vMaterialExtensions[nMaterial];
    const FX::FXString sDirectory = GetMekDirectory();
    const int32_t nTexture = p->anTextures[0];
    if (p->pszEffectFileName && *p->pszEffectFileName)
    {
        // Only the file name counts: the file's text cannot lead the viewer out of the model's directory.
        ext.sEffectFile = sDirectory + "/" + FX::FXPath::name(p->pszEffectFileName);
    }
    else if (nTexture >= 0 && uint32_t(nTexture) < m_pModel->nTextures)
    {
        // The texture's name is joined as the model gives it, including a subfolder, unlike the
        // effect file's.
        ext.sTextureFile = sDirectory + "/" + TextOf(m_pModel->psTextures[nTexture].pszFile);
    }
}

// AddMaterial has reserved the room, so this addition allocates nothing there.
void CScene::GrowMaterialExtensions()
{
    m_vMaterialExtensions.emplace_back();
}

// Objects are the first nMeshNodes nodes, so an object's index is also its node's index. The
// answer -1 means no material.
int CScene::GetObjectMaterial(unsigned nObject) const
{
    return nObject < m_pModel->nMeshNodes ? m_pModel->psNodes[nObject].nMaterial : -1;
}

void CScene::SetObjectMaterial(unsigned nObject, int nMaterial)
{
    // -1 is accepted and takes the material away. Negative values are sorted out before the cast
    // to unsigned, which would make them huge.
    if (nObject >= m_pModel->nMeshNodes || nMaterial < -1 ||
        (nMaterial >= 0 && unsigned(nMaterial) >= NumberOfMaterials()))
        return;
    m_pModel->psNodes[nObject].nMaterial = nMaterial;
    Notify(eUpdateRedraw);
    Notify(eUpdateMaterial);
    m_bModified = true;
}

// Sets the first object of that name. Later objects with the same name keep their material, and an
// unknown name changes nothing.
void CScene::SetObjectMaterial(const FX::FXString &sName, int nMaterial)
{
    for (uint32_t i = 0; i < m_pModel->nMeshNodes; ++i)
    {
        const char *pszName = m_pModel->psNodes[i].pszNodeName;
        if (pszName && sName == pszName)
        {
            SetObjectMaterial(i, nMaterial);
            return;
        }
    }
}
