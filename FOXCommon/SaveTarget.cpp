// Save-dialog checks: a target that is not a regular file is refused, an existing file is replaced only when
// the user says so.
#include "SaveTarget.h"

#include "MessageReporter.h"
#include "YOLTOutputFile.h"

#include <sys/stat.h>

bool IsRegularSaveTarget(FXApp *pApp, const FXString &sPath, const FXString &sCaption)
{
    struct stat st;
    if (stat(sPath.text(), &st) != 0 || S_ISREG(st.st_mode))
        return true;
    ReportMessage(pApp, EMessageKind::Error, MBOX_OK, sCaption, "'" + sPath + "' is not a regular file");
    return false;
}

bool ConfirmReplaceOnSaveAs(FXApp *pApp, const FXString &sPath, const FXString &sOwnPath)
{
    struct stat st;
    if (lstat(sPath.text(), &st) != 0 || (!sOwnPath.empty() && YOLTSameFile(sPath.text(), sOwnPath.text())))
        return true;
    return ReportMessage(pApp, EMessageKind::Warning, MBOX_YES_NO, "File Save", "File exists. Overwrite?") ==
           MBOX_CLICKED_YES;
}
