// The shader editor program's application object: the toolkit application under the versioned program title,
// with the target that files dropped on the program are sent to.
#pragma once

#include <fx.h>

// The title is the application name, so the application registry exists once per version. GUI thread only.
class CYOLApp : public FXApp
{
    FXDECLARE(CYOLApp)

protected:
    CYOLApp() = default;

public:
    explicit CYOLApp(const FXString &sTitle);

    // pWindow is the window that registers; dropped files go to pTarget as SEL_COMMAND sel with the path (a
    // const char *) as data, one message per file.
    void SetFileDropTarget(FXWindow *pWindow, FXObject *pTarget, FXSelector sel);
    FXObject *GetFileDropTarget() const { return m_pFileDropTarget; }
    FXSelector GetFileDropSelector() const { return m_uFileDropSelector; }

private:
    CYOLApp(const CYOLApp &) = delete;
    CYOLApp &operator=(const CYOLApp &) = delete;

    FXObject *m_pFileDropTarget = nullptr;
    FXuint m_uFileDropSelector = 0;
};
