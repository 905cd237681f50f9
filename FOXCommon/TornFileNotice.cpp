// The torn-file notice of the GUI programs, through the message reporter.
#include "TornFileNotice.h"

#include <string>

#include "MessageReporter.h"
#include "YOLTTornFile.h"

bool ReportTornFile(FXApp *pApp, FXWindow *pOwner, const FXString &sPath)
{
    // The notice is kept in a local string because the box is given its c_str().
    const std::string sNotice = YOLTTornFileNotice(sPath.text());
    if (sNotice.empty())
        return false;
    const char *const pszCaption = "Torn file";
    // The application is needed as the parent just when there is no owner window.
    if (pOwner)
        ReportMessage(pOwner, EMessageKind::Warning, MBOX_OK, pszCaption, sNotice.c_str());
    else
        ReportMessage(pApp, EMessageKind::Warning, MBOX_OK, pszCaption, sNotice.c_str());
    return true;
}
