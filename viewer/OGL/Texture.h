// CTexture and CTextureManager: the effects' texture cache, keyed by file name and the three filters, reloading a
// texture whose file changed on disk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <fx.h>

#include "YOLTglExt.h"

class COutputController;

class CTexture
{
public:
    // Stores the key and the application and context (not owned). Throws std::runtime_error "Cannot open texture
    // file '<f>'. Check file exists." when the file is neither a regular file on disk nor in the in-memory file
    // table. The time stamp is the file's modification time, 0 when it cannot be read.
    CTexture(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip, FX::FXApp *pApp,
             const SYOLTContext *pContext);
    virtual ~CTexture() = default;
    CTexture(const CTexture &) = delete;
    CTexture &operator=(const CTexture &) = delete;

    virtual unsigned GetFlags() const { return m_nFlags; }
    virtual const FX::FXString &GetFilename() const { return m_sFile; }
    virtual unsigned GetMin() const { return m_nMin; }
    virtual unsigned GetMag() const { return m_nMag; }
    virtual unsigned GetMip() const { return m_nMip; }

    void FlagUsed() { m_bUsed = true; }
    void FlagUnused() { m_bUsed = false; }
    bool Used() const { return m_bUsed; }
    // True when the file's modification time differs from the stored one or cannot be read.
    bool TimeStampOld() const;
    // The load's task-list text about a file read with a warning (LoadTextureFromFile); empty for a file read
    // without a word.
    const std::string &Warning() const { return m_sWarning; }

    // A loaded GL texture (COGLTexture), left bound; throws std::runtime_error when the file is missing or cannot
    // be loaded.
    static std::unique_ptr<CTexture> Factory(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip,
                                             FX::FXApp *pApp, const SYOLTContext *pContext);

protected:
    FX::FXString m_sFile;
    unsigned m_nFlags = 0;
    unsigned long m_nTimeStamp = 0;
    std::string m_sWarning;
    FX::FXApp *m_pApp;
    bool m_bUsed = true;
    const SYOLTContext *m_pContext;
    unsigned m_nMin, m_nMag, m_nMip;
};

class CTextureManager
{
public:
    // Context, application and output are not owned; the output gets the status line of each load, and for every
    // request of a texture that was read with a warning that warning as a row naming the file, as a failed load's
    // row names it: each loading pass lists it again.
    CTextureManager(const SYOLTContext *pContext, FX::FXApp *pApp, COutputController *pOutput);
    ~CTextureManager();
    CTextureManager(const CTextureManager &) = delete;
    CTextureManager &operator=(const CTextureManager &) = delete;

    // The cached texture of the key, marked used; loaded when there is none or its file changed. A reloaded texture
    // takes the stale one's place (found first from then on); the stale one stays, unused, until CleanUpUnused.
    // Throws std::runtime_error: "Filename empty.", or the load's message (the list is then unchanged). The pointer
    // stays owned by the manager.
    CTexture *LoadTexture(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip);
    // The first texture of the key, or null.
    CTexture *FindTexture(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip) const;
    // Clears every texture's used mark (start of a loading pass).
    void FlagAllUnused();
    // Deletes the textures the pass did not use (end of a loading pass).
    void CleanUpUnused();
    size_t Count() const { return m_vTextures.size(); }

private:
    const SYOLTContext *m_pContext;
    FX::FXApp *m_pApp;
    COutputController *m_pOutput;
    std::vector<std::unique_ptr<CTexture>> m_vTextures;
};
