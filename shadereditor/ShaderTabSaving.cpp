// Checks before a document tab is written: the target, the other tabs, and the file as the tab last knew it.
#include "ShaderTabSaving.h"

#include "MessageReporter.h"
#include "SaveTarget.h"
#include "ShaderEditor.h"
#include "ShaderTabPage.h"

bool MaySaveShaderTab(FXApp *pApp, const CShaderEditor &editor, const CShaderTabPage &tab, const FXString &sPath,
                      bool bChosen, const FXString &sErrorCaption)
{
    const bool bOwnFile = tab.IsFile(sPath);
    if (bChosen && !bOwnFile)
    {
        if (!IsRegularSaveTarget(pApp, sPath, sErrorCaption))
            return false;
        if (const CShaderTabPage *pOther = editor.FindFileTab(sPath, &tab))
        {
            ReportMessage(pApp, EMessageKind::Error, MBOX_OK, sErrorCaption,
                          "'" + sPath + "' is open in the tab " + pOther->GetLabel(false) +
                              ". Save it there, or close that tab first.");
            return false;
        }
        if (!ConfirmReplaceOnSaveAs(pApp, sPath, FXString::null))
            return false;
    }
    if (bOwnFile && tab.ChangedOnDisk())
        return ReportMessage(pApp, EMessageKind::Question, MBOX_YES_NO, "File Save",
                             sPath + " has changed on disk since it was opened. Overwrite it?") == MBOX_CLICKED_YES;
    return true;
}
