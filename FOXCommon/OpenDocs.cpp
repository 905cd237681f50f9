// Opens a program's PDF manual in an external viewer: finds the manual and a viewer, asking the user when
// either is missing, and starts the viewer as an independent process.
#include "OpenDocs.h"

#include "DetachedProcess.h"
#include "FileDialogs.h"
#include "MessageReporter.h"

namespace
{
    const char *const kSection = "Program";
    const char *const kViewerKey = "strPDFViewer";
    const char *const kDocsNameKey = "strDocsName";
    const char *const kDocsDirKey = "strDocsDir";

    // Viewers looked for on PATH, in order; the list ends with "none".
    const char *const kKnownViewers[] = {"xdg-open", "kpdf", "gpdf", "gv", "epdfviews", "xpdf", "none"};

    // A missing key and a stored empty string both come back empty, and the callers test only for
    // that.
    FXString ReadSetting(FXApp *pApp, const char *pszKey)
    {
        return FXString(pApp->reg().readStringEntry(kSection, pszKey, ""));
    }

    // True only for the OK button; any other answer counts as giving up.
    bool AskToLocate(FXApp *pApp, const char *pszCaption, const FXString &sPattern)
    {
        return ReportMessage(pApp, EMessageKind::Warning, MBOX_OK_CANCEL, pszCaption,
                             "Please locate the file:\n" + sPattern) == MBOX_CLICKED_OK;
    }
}

// Works down a chain of attempts and returns at the first one where the viewer starts. The &&
// chains matter: openDocs runs only after tryOpen has put a real name into sFound.
OpenDocs::OpenDocs(FXApp *pApp, const FXString &sPattern, const FXString &sFolder, const FXString &)
    : m_sViewer(ReadSetting(pApp, kViewerKey)), m_pApp(pApp)
{
    // Where the user last located the manual, then where the program expects it.
    const FXString sStoredName = ReadSetting(pApp, kDocsNameKey);
    const FXString sStoredDir = ReadSetting(pApp, kDocsDirKey);
    FXString sFound;
    if (!sStoredName.empty() && !sStoredDir.empty() && tryOpen(sFound, sStoredDir, sStoredName) &&
        openDocs(0, nullptr, sStoredDir, sFound))
        return;
    // Also reached when the stored manual was found but its viewer did not start. In that case
    // openDocs may have emptied m_sViewer, so this attempt looks for a viewer afresh.
    if (tryOpen(sFound, sFolder, sPattern) && openDocs(0, nullptr, sFolder, sFound))
        return;

    // Else the user points to it; a failure offers the same file again.
    if (!AskToLocate(pApp, "Documentation File Not Found", sPattern))
        return;
    FXString sPath;
    if (!browse(sPath, "*.pdf", "Adobe PDF Files"))
        return;
    // The choice is split in two because tryOpen lists a folder by pattern; here the file's own
    // name serves as the pattern.
    const FXString sDir = FXPath::directory(sPath);
    const FXString sName = FXPath::name(sPath);
    for (;;)
    {
        // The folder is listed again on each pass, so a retry sees the disk as it is now. The loop
        // ends only when the viewer starts or the user declines.
        if (tryOpen(sFound, sDir, sName) && openDocs(0, nullptr, sDir, sFound))
        {
            // Stored only after a successful start, so a failed choice never replaces the
            // remembered manual.
            pApp->reg().writeStringEntry(kSection, kDocsNameKey, sName.text());
            pApp->reg().writeStringEntry(kSection, kDocsDirKey, sDir.text());
            return;
        }
        if (!AskToLocate(pApp, "File Open Failed", sPattern))
            return;
    }
}

bool OpenDocs::tryOpen(FXString &sFound, const FXString &sFolder, const FXString &sPattern)
{
    // listFiles allocates the array and hands it over, so it has to be freed here with delete[],
    // after the wanted name has been copied to sFound.
    FXString *psNames = nullptr;
    const FXint nNames = FXDir::listFiles(psNames, FXPath::absolute(sFolder), sPattern, 0);
    if (nNames > 0)
        sFound = psNames[nNames - 1];
    delete[] psNames;
    return nNames > 0;
}

bool OpenDocs::openDocs(FXSelector, FXWindow *, const FXString &sFolder, const FXString &sFile)
{
    // The inner call anchors a relative folder at the working folder, the outer one adds the file:
    // with "/opt/app" as working folder, "docs" and "a.pdf" give "/opt/app/docs/a.pdf".
    const FXString sManual = FXPath::absolute(FXPath::absolute(sFolder), sFile);
    if (m_sViewer.empty())
    {
        // The search stops at the first hit or at "none", which marks the end of the table and is
        // itself never searched for.
        const FXString sPath = FXSystem::getExecPath();
        for (int i = 0; FXString(kKnownViewers[i]) != "none" && m_sViewer.empty(); ++i)
            m_sViewer = FXPath::search(sPath, kKnownViewers[i]);
    }
    if (m_sViewer.empty() && !browse(m_sViewer, "*", "Adobe PDF Viewer"))
        return false;

    // A failed fork says nothing about the viewer, so it is kept for the next try. A failed exec
    // does, so it is dropped in memory, while the registry entry stays as it was.
    switch (StartDetachedProcess({m_sViewer.text(), sManual.text()}))
    {
        case EStartResult::Started: break;
        case EStartResult::ForkFailed: return false;
        case EStartResult::ExecFailed: m_sViewer = FXString(); return false;
    }
    m_pApp->reg().writeStringEntry(kSection, kViewerKey, m_sViewer.text());
    return true;
}

bool OpenDocs::browse(FXString &sPath, const FXString &sPattern, const FXString &sDescription)
{
    // One pattern and description pair, closed by null entries. The pointers borrow the text of
    // the arguments, which must stay unchanged until the dialog returns.
    const char *apszTable[] = {sPattern.text(), sDescription.text(), nullptr, nullptr};
    FXString sStartDir = FXPath::directory(sPath);
    FXString sChosen;
    if (!GetOpenFilename("Locate File:", m_pApp, apszTable, sChosen, sStartDir, true, false))
        return false;
    // Assigned only after a choice, so a cancelled dialog leaves the caller's path untouched.
    sPath = sChosen;
    return true;
}
