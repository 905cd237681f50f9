// The host side of the 3ds Max stand-in: the core interface over the host's scene, and its records.
#include "YOLMaxHost.h"

#include <cstdarg>
#include <cstdio>

#include "YOLMaxClassicDetail.h"
#include "YOLMaxIGameDetail.h"
#include "YOLTFormat.h"
#include "YOLWin32Host.h"

namespace
{
    // The handle the host's main window has; the stand-in has no windows of its own.
    HWND MainWindow()
    {
        static int s_nWindow;
        return reinterpret_cast<HWND>(&s_nWindow);
    }

    const char kDefaultPlugCfgDir[] = "cfg";
} // namespace

CMaxHost &CMaxHost::Get()
{
    static CMaxHost s_Host;
    return s_Host;
}

CMaxHost::CMaxHost() : m_sPlugCfgDir(kDefaultPlugCfgDir)
{
}

CMaxHost::~CMaxHost() = default;

void CMaxHost::Reset()
{
    yolmaxhost::Session().Reset();
    m_Scene = CMaxScene();
    m_sPlugCfgDir = kDefaultPlugCfgDir;
    m_vClassicViews.clear();
    m_nCancelAtPoll = m_nCancelPolls = 0;
    m_bCancel = false;
    ClearRecords();
}

void CMaxHost::SetCancelAtPoll(int nPoll)
{
    m_nCancelAtPoll = nPoll;
    m_nCancelPolls = 0;
    m_bCancel = false;
}

BOOL CMaxHost::GetCancel()
{
    yolwin32::BreakBoxRow(); // the plug-in goes on with its work: a box after it is a new one
    ++m_nCancelPolls;
    if (m_nCancelAtPoll > 0 && m_nCancelPolls == m_nCancelAtPoll)
        m_bCancel = true;
    return m_bCancel ? TRUE : FALSE;
}

void CMaxHost::SetCancel(BOOL bCancel)
{
    m_bCancel = bCancel != FALSE;
}

const TCHAR *CMaxHost::GetCurFilePath()
{
    m_sFilePath = yolmaxhost::AnsiText(m_Scene.sFileName);
    return m_sFilePath.c_str();
}

const TCHAR *CMaxHost::GetCurFileName()
{
    const std::string s = yolmaxhost::AnsiText(m_Scene.sFileName);
    const size_t n = s.find_last_of("\\/");
    m_sFileName = n == std::string::npos ? s : s.substr(n + 1);
    return m_sFileName.c_str();
}

Interval CMaxHost::GetAnimRange()
{
    return Interval(m_Scene.tStart, m_Scene.tEnd);
}

INode *CMaxHost::GetRootNode()
{
    m_vClassicViews.emplace_back(new yolmaxhost::CClassicScene(m_Scene));
    return m_vClassicViews.back()->Root();
}

void CMaxHost::ClearRecords()
{
    m_vProgress.clear();
    m_vDebug.clear();
    m_vCalls.clear();
}

HWND CMaxHost::GetMAXHWnd()
{
    return MainWindow();
}

const TCHAR *CMaxHost::GetDir(int nWhich)
{
    return nWhich == APP_PLUGCFG_DIR ? m_sPlugCfgDir.c_str() : "";
}

void CMaxHost::ProgressStart(const TCHAR *pszTitle, BOOL bDisplayBar, LPTHREAD_START_ROUTINE pfnCancel, LPVOID pArg)
{
    yolwin32::BreakBoxRow(); // work of the plug-in: a box after it is a new one
    // The host asks the cancel function while the display runs; the stand-in asks it once.
    const bool bCancelled = pfnCancel && pfnCancel(pArg) != 0;
    m_vProgress.push_back(
        SMaxProgress{SMaxProgress::Start, pszTitle ? pszTitle : "", 0, bDisplayBar != FALSE, bCancelled});
}

void CMaxHost::ProgressUpdate(int nPercent, BOOL bShowPercent, const TCHAR *pszTitle)
{
    yolwin32::BreakBoxRow(); // work of the plug-in: a box after it is a new one
    m_vProgress.push_back(
        SMaxProgress{SMaxProgress::Update, pszTitle ? pszTitle : "", nPercent, bShowPercent != FALSE, false});
}

void CMaxHost::RecordDebug(const std::string &sText)
{
    yolwin32::BreakBoxRow();
    m_vDebug.push_back(sText);
}

void CMaxHost::RecordCall(const std::string &sLine)
{
    yolwin32::BreakBoxRow();
    m_vCalls.push_back(sLine);
}

void CMaxHost::ProgressEnd()
{
    yolwin32::BreakBoxRow(); // work of the plug-in: a box after it is a new one
    m_vProgress.push_back(SMaxProgress{SMaxProgress::End, "", 0, false, false});
}

Point3 CMaxHost::GetAmbient(TimeValue, Interval &valid)
{
    valid.Set(m_Scene.tStart, m_Scene.tEnd);
    return m_Scene.vAmbient;
}

int CMaxHost::GetRendWidth()
{
    return m_Scene.nRenderWidth;
}

int CMaxHost::GetRendHeight()
{
    return m_Scene.nRenderHeight;
}

namespace yolmax
{
    Interface *GetCOREInterface()
    {
        return &CMaxHost::Get();
    }

    int GetFrameRate()
    {
        return CMaxHost::Get().Scene().nFrameRate;
    }

    int GetTicksPerFrame()
    {
        return CMaxHost::Get().Scene().nTicksPerFrame;
    }

    void DebugPrint(const TCHAR *pszFormat, ...)
    {
        if (!pszFormat)
            return;
        va_list args;
        va_start(args, pszFormat);
        const std::string s = YOLTFormatText(pszFormat, args);
        va_end(args);
        CMaxHost::Get().RecordDebug(s);
    }

    void InitCustomControls(HINSTANCE)
    {
        CMaxHost::Get().RecordCall("InitCustomControls");
    }

    BOOL CenterWindow(HWND hWndChild, HWND)
    {
        return IsWindow(hWndChild);
    }
} // namespace yolmax
