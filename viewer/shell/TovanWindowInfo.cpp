// The main window's commands that open the information windows.
#include "TovanWindow.h"

#include "TovanAppController.h"

long YOLTovanWindow::onCmdShowMekInfo(FXObject *, FXSelector, void *)
{
    m_pController->OpenMekInfoDialog();
    return 1;
}

long YOLTovanWindow::onCmdShowSemantics(FXObject *, FXSelector, void *)
{
    m_pController->OpenSemanticInfoDialog();
    return 1;
}
