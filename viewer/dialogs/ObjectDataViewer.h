// CObjectDataViewer: the non-modal window that shows one mesh node's raw mesh data as fixed-width text
// panes: vertex channels, indices, strip lengths and bone batches.
#pragma once

#include <fx.h>

#include <vector>

class CScene;

// Built once in the constructor from a copy of the node's mesh record. Several may be open; the target is
// kept but never told anything. Closing deletes the window and its font. GUI thread only.
class CObjectDataViewer : public FXTopWindow
{
    FXDECLARE(CObjectDataViewer)

protected:
    CObjectDataViewer() = default;

public:
    // nObject must be a mesh node of the scene (Create checks it); pIcon is the title-bar icon (not owned).
    CObjectDataViewer(FXApp *pApp, FXObject *pTarget, FXuint nMessage, CScene *pScene, unsigned nObject,
                      FXIcon *pIcon = nullptr);
    ~CObjectDataViewer() override;

    // A created, shown viewer for object nObject; null, with no window, when the scene is null or nObject is no
    // mesh node of it (a negative selection arrives as a large number).
    static CObjectDataViewer *Create(FXApp *pApp, FXObject *pTarget, FXuint nMessage, CScene *pScene, unsigned nObject,
                                     FXIcon *pIcon = nullptr);

    void create() override;
    FXbool close(FXbool bNotify = false) override;

    // The text boxes in window order (for tests).
    const std::vector<FXText *> &GetTexts() const { return m_vTexts; }
    const std::vector<FXLabel *> &GetLabels() const { return m_vLabels; }

private:
    CObjectDataViewer(const CObjectDataViewer &) = delete;
    CObjectDataViewer &operator=(const CObjectDataViewer &) = delete;

    // One sunken frame holding a title label and a read-only text box.
    void AddPane(FXComposite *pParent, const FXString &sTitle, const FXString &sText);

    FXApp *m_pApp = nullptr;
    FXObject *m_pTarget = nullptr;
    FXuint m_nMessage = 0;
    CScene *m_pScene = nullptr;
    unsigned m_nObject = 0;
    FXFont *m_pFont = nullptr;
    std::vector<FXText *> m_vTexts;
    std::vector<FXLabel *> m_vLabels;
};
