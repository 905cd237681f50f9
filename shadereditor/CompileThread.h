// The background compile worker of a document tab: a thread restarted for every compile of the tab's text,
// which runs the offline compiler and hands the result to the tab on the GUI thread.
#pragma once

#include "BackgroundCompiler.h"

#include <fx.h>

#include <atomic>

class CShaderTabPage;

// Compile and Cancel run on the GUI thread, which holds the application mutex (FOX's loop keeps it while it
// handles events); run copies the result into the tab only while it holds that mutex, posts the tab's
// ID_BG_COMPILE_READY chore and wakes the GUI thread through the editor's wake-up pipe. A cancelled compile hands
// over nothing. Compiles of all tabs run one at a time in the process; no temporary file survives a compile, a
// cancel or a terminating signal (SIGINT, SIGTERM, SIGHUP). Nothing is thrown: failures reach the tab as the
// result's state and log.
class CCompileThread : public FXThread, public CBackgroundCompiler
{
public:
    CCompileThread();
    // Cancels and joins a running compile.
    ~CCompileThread() override;
    CCompileThread(const CCompileThread &) = delete;
    CCompileThread &operator=(const CCompileThread &) = delete;

    // Takes the compiler of the tab's type (the GLSL compiler setting, or the GLSL ES compiler that
    // CShaderEditor::FindEsCompiler finds; false, starting nothing, for other types), the tab's text, its vertex or
    // fragment kind and effect-file mode, and the temporary folder made absolute here, then starts the thread. A
    // previous run is cancelled and joined first.
    bool Compile(CShaderTabPage *pTab) override;
    // Sets the cancel flag, wakes the worker, and joins it with the application mutex released.
    void Cancel() override;

protected:
    FXint run() override;

private:
    // The finished result into the tab and the chore posted, unless cancelled.
    void HandOver(const struct SCompile &result);

    std::atomic<bool> m_bCancel{false};
    CShaderTabPage *m_pTab = nullptr;
    FXString m_sSource;
    FXString m_sCompiler;
    FXString m_sMissingNote; // ends the log when the compiler cannot be run (none was found)
    FXString m_sTempDir;
    FXMutex *m_pMutex = nullptr;
    bool m_bFragment = false;
    bool m_bEffect = false;
    FXApp *m_pApp = nullptr;
    int m_nWakeFd = -1;              // the editor's wake-up pipe (write end), not owned
    int m_aCancelPipe[2] = {-1, -1}; // made readable with the cancel flag, so a running compile stops at once
    bool m_bStarted = false;         // started and not yet joined
};
