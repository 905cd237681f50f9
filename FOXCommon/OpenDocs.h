// Opens a program's PDF manual in an external viewer: finds the manual and a viewer, asking the user when
// either is missing, and starts the viewer as an independent process.
#pragma once

#include <fx.h>

// All the work happens in the constructor; build one on the stack and drop it. Settings, strings in section
// "Program" of the application's registry:
// - "strPDFViewer": the viewer last started, written after every successful start;
// - "strDocsName", "strDocsDir": a manual the user located, written when it was opened.
// The manual is looked for first as the stored name in the stored folder, then as sPattern in sFolder
// (relative to the working folder); the last match of the folder listing opens. Else the user is asked
// ("Documentation File Not Found") and browses for it. The viewer is the stored one, else the first of
// "xdg-open", "kpdf", "gpdf", "gv", "epdfviews", "xpdf" on PATH, else one the user browses for.
//
// The viewer gets the manual's full path as its one argument, by argument vector: no shell reads the path.
// A viewer that cannot be run (missing, not executable) is a failed start: nothing is written and the viewer
// is forgotten, so the next try searches for one or asks. Messages go through ReportMessage.
class OpenDocs
{
public:
    // sUnused is accepted for the callers' sake and not read.
    OpenDocs(FXApp *pApp, const FXString &sPattern, const FXString &sFolder, const FXString &sUnused);

    // Lists sFolder for names matching sPattern (files and folders, hidden entries excluded, case-sensitive);
    // on a match sets sFound to the last name of the listing and returns true.
    bool tryOpen(FXString &sFound, const FXString &sFolder, const FXString &sPattern);
    // Starts the viewer (finding or asking for one first) on sFolder/sFile; true when it started. The
    // identifier and the window are not used.
    bool openDocs(FXSelector id, FXWindow *pOwner, const FXString &sFolder, const FXString &sFile);
    // Asks for a file of the one type {sPattern, sDescription} (plus all files), starting in sPath's folder;
    // on a choice sets sPath to its full path and returns true.
    bool browse(FXString &sPath, const FXString &sPattern, const FXString &sDescription);

private:
    FXString m_sViewer;
    FXApp *m_pApp;
};
