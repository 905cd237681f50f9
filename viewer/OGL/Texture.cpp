// The effects' texture cache.
#include "Texture.h"

#include <algorithm>
#include <stdexcept>

#include "OutputController.h"
#include "TovanUtils.h"
#include "YOLTInputFile.h"
#include "YOLTTextureLoad.h"

namespace
{
    // The file's modification time; 0 when it cannot be read.
    unsigned long FileTime(const FX::FXString &sFile)
    {
        try
        {
            return static_cast<unsigned long>(TovanUtils::GetFileTimestamp(sFile));
        }
        catch (const std::exception &)
        {
            // A time of 0 never counts as current in TimeStampOld, so a file whose time cannot be
            // read is loaded again on each request.
            return 0;
        }
    }
}

CTexture::CTexture(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip, FX::FXApp *pApp,
                   const SYOLTContext *pContext)
    : m_sFile(sFile), m_pApp(pApp), m_pContext(pContext), m_nMin(nMin), m_nMag(nMag), m_nMip(nMip)
{
    // This runs in the base constructor, so a missing file throws before the derived COGLTexture
    // constructor body starts.
    if (!TextureFileExists(sFile))
        throw std::runtime_error(("Cannot open texture file '" + sFile + "'. Check file exists.").text() +
                                 TextureReasonLine(YOLTFileKindReason(sFile.text())));
    // Taken before the derived class's constructor body runs: a file changed after this point then
    // differs from the stamp and is reloaded at the next request.
    m_nTimeStamp = FileTime(sFile);
}

bool CTexture::TimeStampOld() const
{
    const unsigned long nNow = FileTime(m_sFile);
    // Zero is tested by itself because a stored 0 would otherwise equal a new 0 and pass as
    // current. Any difference counts, so putting back an older file also triggers a reload.
    return nNow == 0 || nNow != m_nTimeStamp;
}

std::unique_ptr<CTexture> CTexture::Factory(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip,
                                            FX::FXApp *pApp, const SYOLTContext *pContext)
{
    return std::make_unique<COGLTexture>(sFile, nMin, nMag, nMip, pApp, pContext);
}

CTextureManager::CTextureManager(const SYOLTContext *pContext, FX::FXApp *pApp, COutputController *pOutput)
    : m_pContext(pContext), m_pApp(pApp), m_pOutput(pOutput)
{
}

CTextureManager::~CTextureManager() = default;

CTexture *CTextureManager::FindTexture(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip) const
{
    for (const std::unique_ptr<CTexture> &p : m_vTextures)
        if (p->GetFilename() == sFile && p->GetMin() == nMin && p->GetMag() == nMag && p->GetMip() == nMip)
            return p.get();
    return nullptr;
}

CTexture *CTextureManager::LoadTexture(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip)
{
    if (sFile.empty())
        throw std::runtime_error("Filename empty.");
    CTexture *pTexture = FindTexture(sFile, nMin, nMag, nMip);
    if (!pTexture || pTexture->TimeStampOld())
    {
        if (m_pOutput)
            m_pOutput->StatusLoadingEffectsFile(sFile);
        // The load comes before any change to the list, so when it throws, the stale texture keeps
        // its place and its used mark.
        std::unique_ptr<CTexture> pNew = CTexture::Factory(sFile, nMin, nMag, nMip, m_pApp, m_pContext);
        // Kept as a plain pointer because pNew gives up the new texture in both branches below.
        CTexture *pLoaded = pNew.get();
        if (pTexture)
        {
            // The new texture takes the stale one's place; the stale one waits, unused, for the clean-up.
            auto it = std::find_if(m_vTextures.begin(), m_vTextures.end(),
                                   [pTexture](const std::unique_ptr<CTexture> &p) { return p.get() == pTexture; });
            // After the swap pNew holds the stale texture, so a list A, B with B stale becomes A,
            // new B, old B. FindTexture stops at the first match and so returns the new one, while
            // pointers to the old one stay valid until CleanUpUnused.
            std::swap(*it, pNew);
            pNew->FlagUnused();
            m_vTextures.push_back(std::move(pNew));
        }
        else
            m_vTextures.push_back(std::move(pNew));
        pTexture = pLoaded;
    }
    pTexture->FlagUsed();
    if (m_pOutput && !pTexture->Warning().empty())
        m_pOutput->TaskListAddItem(pTexture->Warning().c_str(), sFile, kTextureTaskDocType, -1, TaskListType::eWarning);
    return pTexture;
}

void CTextureManager::FlagAllUnused()
{
    for (const std::unique_ptr<CTexture> &p : m_vTextures)
        p->FlagUnused();
}

void CTextureManager::CleanUpUnused()
{
    // remove_if moves the kept textures forward in their order, so a reloaded texture stays
    // findable first; erase then destroys the rest, and pointers to those textures become invalid.
    m_vTextures.erase(std::remove_if(m_vTextures.begin(), m_vTextures.end(),
                                     [](const std::unique_ptr<CTexture> &p) { return !p->Used(); }),
                      m_vTextures.end());
}
