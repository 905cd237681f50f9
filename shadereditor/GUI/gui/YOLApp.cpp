// The shader editor program's application object.
#include "YOLApp.h"

// Keeps one target and selector for dropped files; a later registration replaces the earlier one.
FXIMPLEMENT(CYOLApp, FXApp, nullptr, 0)

CYOLApp::CYOLApp(const FXString &sTitle) : FXApp(sTitle, "Tessaline Technologies")
{
}

void CYOLApp::SetFileDropTarget(FXWindow *, FXObject *pTarget, FXSelector sel)
{
    m_pFileDropTarget = pTarget;
    m_uFileDropSelector = sel;
}
