// The host side of the 3ds Max stand-in: what a 3ds Max session keeps for its plug-ins (the scene, the
// plug-in configuration folder, the main window) and the record of what plug-ins do through it
// (progress display, debug output, IGame calls, cancel polls). One per process; it is the core
// interface that GetCOREInterface answers. Harnesses and tests drive it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "YOLMaxScene.h"
#include "max/Interface.h"

// One step of the progress display.
struct SMaxProgress
{
    enum EKind
    {
        Start,
        Update,
        End
    };
    EKind eKind;
    std::string sTitle; // Start: the title; Update: the new title, empty when none was given
    int nPercent;
    bool bShowPercent; // Start: the bar shown; Update: the number shown
    bool bCancelled;   // Start: what the cancel function answered when the host asked it once
};

namespace yolmaxhost
{
    class CClassicScene;
}

class CMaxHost : public Interface
{
public:
    static CMaxHost &Get();

    // An empty scene, the configuration folder "cfg", no records, no IGame scene and no error callback,
    // no classic nodes, no cancel.
    void Reset();

    CMaxScene &Scene() { return m_Scene; }
    const CMaxScene &Scene() const { return m_Scene; }
    void SetPlugCfgDir(const std::string &sDir) { m_sPlugCfgDir = sDir; }
    // The cancel of the progress display: GetCancel answers yes from its nPoll-th call on (1 the first;
    // 0 never), until SetCancel(FALSE). CancelPolls counts the calls.
    void SetCancelAtPoll(int nPoll);
    int CancelPolls() const { return m_nCancelPolls; }

    // Records: the progress display's steps, DebugPrint texts, and one line per IGame call that changes
    // the session (initialisation, coordinate system, static frame, release).
    const std::vector<SMaxProgress> &Progress() const { return m_vProgress; }
    const std::vector<std::string> &DebugLines() const { return m_vDebug; }
    const std::vector<std::string> &Calls() const { return m_vCalls; }
    void ClearRecords();

    // Interface.
    HWND GetMAXHWnd() override;
    const TCHAR *GetDir(int nWhich) override;
    void ProgressStart(const TCHAR *pszTitle, BOOL bDisplayBar, LPTHREAD_START_ROUTINE pfnCancel, LPVOID pArg) override;
    void ProgressUpdate(int nPercent, BOOL bShowPercent = TRUE, const TCHAR *pszTitle = nullptr) override;
    void ProgressEnd() override;
    BOOL GetCancel() override;
    void SetCancel(BOOL bCancel) override;
    // The scene's file name in the host's ANSI code page.
    const TCHAR *GetCurFilePath() override;
    const TCHAR *GetCurFileName() override;
    Interval GetAnimRange() override;
    // A view of the scene as it is now, kept until Reset.
    INode *GetRootNode() override;
    Point3 GetAmbient(TimeValue t, Interval &valid) override;
    int GetRendWidth() override;
    int GetRendHeight() override;

    // For the stand-in's own parts.
    // Each record, like each poll of the cancel, is work of the plug-in: the next message box is a new one
    // (yolwin32::BreakBoxRow).
    void RecordDebug(const std::string &sText);
    void RecordCall(const std::string &sLine);

    CMaxHost(const CMaxHost &) = delete;
    CMaxHost &operator=(const CMaxHost &) = delete;

private:
    CMaxHost();
    ~CMaxHost() override;

    CMaxScene m_Scene;
    std::string m_sFilePath, m_sFileName; // the classic interface's answers, in the host's ANSI code page
    int m_nCancelAtPoll = 0;
    int m_nCancelPolls = 0;
    bool m_bCancel = false;
    std::vector<std::unique_ptr<yolmaxhost::CClassicScene>> m_vClassicViews;
    std::string m_sPlugCfgDir;
    std::vector<SMaxProgress> m_vProgress;
    std::vector<std::string> m_vDebug;
    std::vector<std::string> m_vCalls;
};

// What the host throws when it fails inside a call (a node marked to crash): the host's own fault,
// passed through the plug-in.
class CMaxHostFault : public std::exception
{
public:
    explicit CMaxHostFault(std::string sWhat) : m_sWhat(std::move(sWhat)) {}
    const char *what() const noexcept override { return m_sWhat.c_str(); }

private:
    std::string m_sWhat;
};
