// Checks before a document tab is written: the target, the other tabs, the file as the tab last knew it, and a torn
// file's copy of its old bytes.
#include "ShaderTabSaving.h"

#include "MessageReporter.h"
#include "SaveTarget.h"
#include "ShaderEditor.h"
#include "ShaderTabPage.h"
#include "YOLTTornFile.h"

#include <string>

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
    if (bOwnFile && tab.ChangedOnDisk() &&
        ReportMessage(pApp, EMessageKind::Question, MBOX_YES_NO, "File Save",
                      sPath + " has changed on disk since it was opened. Overwrite it?") != MBOX_CLICKED_YES)
        return false;
    // A save that succeeds removes the copy of a torn file's old bytes: asked as it stands now, before it goes.
    const std::string sTorn = YOLTTornFileNotice(sPath.text());
    return sTorn.empty() ||
           ReportMessage(pApp, EMessageKind::Question, MBOX_YES_NO, "Torn file",
                         (sTorn + "\nSave now, and remove that copy? No saves nothing: the file and the copy stay as "
                                  "they are.")
                             .c_str()) == MBOX_CLICKED_YES;
}
