// The viewer's two writing output controllers.
#include "OutputControllers.h"

#include "ShellTaskList.h"
#include "TovanAppController.h"

namespace
{
    // The trailing blank separates the text from the file name that StatusLoadingEffectsFile
    // appends.
    constexpr const char *kLoadingEffects = "Loading Effects ... ";
    constexpr const char *kLoadingObjectViewer = "Loading Object Viewer.";
    constexpr const char *kReady = "Ready.";

    // Document types arrive as plain ints. Those outside 0 to eNumTypes - 1 become the text tab,
    // so no invalid enum value reaches the task list.
    CShaderTabPage::eTypes TabType(int nDocType)
    {
        return nDocType >= 0 && nDocType < CShaderTabPage::eNumTypes ? CShaderTabPage::eTypes(nDocType)
                                                                     : CShaderTabPage::eText;
    }
}

// Without a task list the message is dropped; the other task list methods do the same.
void COutputControllerImpl::TaskListAddItemParseGOBOString(FXString sText, FXString sFile, int nDocType)
{
    if (CShellTaskList *pList = m_pController->GetTaskList())
        pList->AddItemParseGOBOString(sText, sFile, TabType(nDocType));
}

void COutputControllerImpl::TaskListAddItemParseMSFXString(FXString sText, FXString sFile, int nDocType)
{
    if (CShellTaskList *pList = m_pController->GetTaskList())
        pList->AddItemParseMSFXString(sText, sFile, TabType(nDocType));
}

void COutputControllerImpl::TaskListAddItem(FXString sText, TaskListType::EType eKind)
{
    if (CShellTaskList *pList = m_pController->GetTaskList())
        pList->AddItem(sText, eKind);
}

void COutputControllerImpl::TaskListAddItem(FXString sText, FXString sFile, int nDocType, int nLine,
                                            TaskListType::EType eKind)
{
    if (CShellTaskList *pList = m_pController->GetTaskList())
        pList->AddItem(sText, sFile, TabType(nDocType), nLine, eKind);
}

void COutputControllerImpl::TaskListClearAllItems()
{
    if (CShellTaskList *pList = m_pController->GetTaskList())
        pList->ClearAllItems();
}

void COutputControllerImpl::StatusSet(FXString sText)
{
    m_pController->SetStatus(sText);
}

void COutputControllerImpl::StatusLoadingEffects()
{
    m_pController->SetStatus(kLoadingEffects);
}

void COutputControllerImpl::StatusLoadingEffectsFile(FXString sFile)
{
    // A relative "fx/a.fx" with working folder "/home/u" is shown as "/home/u/fx/a.fx". sFile is a
    // copy, so the caller's name stays as it was.
    if (!FXPath::isAbsolute(sFile))
        sFile = FXSystem::getCurrentDirectory() + "/" + sFile;
    m_pController->SetStatus(kLoadingEffects + sFile);
}

void COutputControllerImpl::StatusReady()
{
    m_pController->SetStatus(kReady);
}

COutputController *COutputControllerObjectViewer::Instance(CTovanAppController *pController)
{
    // The static is constructed once, so pController counts here on the first call only. Later
    // calls can bind a controller just while the field is null, which is the state after Forget.
    static COutputControllerObjectViewer s_Instance(pController);
    if (!s_Instance.m_pController)
        s_Instance.m_pController = pController;
    return &s_Instance;
}

void COutputControllerObjectViewer::Forget(CTovanAppController *pController)
{
    // Passing null fetches the instance without binding it. The comparison keeps a controller that
    // ends from unbinding another one still in use.
    auto *pInstance = static_cast<COutputControllerObjectViewer *>(Instance(nullptr));
    if (pInstance->m_pController == pController)
        pInstance->m_pController = nullptr;
}

void COutputControllerObjectViewer::StatusLoadingEffects()
{
    // The instance can outlive its controller, hence the null test here and in StatusReady.
    if (m_pController)
        m_pController->SetStatus(kLoadingObjectViewer);
}

void COutputControllerObjectViewer::StatusLoadingEffectsFile(FXString)
{
    StatusLoadingEffects();
}

void COutputControllerObjectViewer::StatusReady()
{
    if (m_pController)
        m_pController->SetStatus(kReady);
}
