// The background compile worker: copying a tab's compile into the thread, the thread body with its
// process-wide compile slot, the hand-over to the GUI thread, and cancellation.
#include "CompileThread.h"

#include "CompilePipeline.h"
#include "ShaderEditor.h"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <exception>
#include <cerrno>
#include <mutex>
#include <new>

namespace
{
    // One compile at a time in the process, tab after tab.
    class CCompileSlot
    {
    public:
        // Waits until the slot is free; gives up when the cancel flag is set first.
        explicit CCompileSlot(const std::atomic<bool> &bCancel)
        {
            std::unique_lock<std::mutex> lock(Mutex());
            Changed().wait(lock, [&] { return !Busy() || bCancel; });
            m_bHeld = !Busy();
            if (m_bHeld)
                Busy() = true;
        }
        ~CCompileSlot()
        {
            if (!m_bHeld)
                return;
            {
                std::lock_guard<std::mutex> lock(Mutex());
                Busy() = false;
            }
            Changed().notify_all();
        }
        CCompileSlot(const CCompileSlot &) = delete;
        CCompileSlot &operator=(const CCompileSlot &) = delete;

        bool Held() const { return m_bHeld; }

        // Lets waiters look at their cancel flags again (called after a flag was set).
        static void WakeWaiters()
        {
            {
                std::lock_guard<std::mutex> lock(Mutex());
            }
            Changed().notify_all();
        }

    private:
        static std::mutex &Mutex()
        {
            static std::mutex m;
            return m;
        }
        static std::condition_variable &Changed()
        {
            static std::condition_variable cv;
            return cv;
        }
        static bool &Busy()
        {
            static bool b = false;
            return b;
        }
        bool m_bHeld = false;
    };

    void WriteByte(int fd)
    {
        const char c = 1;
        ssize_t n;
        do
            n = ::write(fd, &c, 1);
        while (n < 0 && errno == EINTR); // a full pipe already holds a pending wake-up
    }

    void Drain(int fd)
    {
        char aBuffer[64];
        while (::read(fd, aBuffer, sizeof(aBuffer)) > 0)
        {
        }
    }
}

CCompileThread::CCompileThread()
{
    if (::pipe2(m_aCancelPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_aCancelPipe[0] = m_aCancelPipe[1] = -1; // the flag alone still cancels, within 100 ms
}

CCompileThread::~CCompileThread()
{
    Cancel();
    for (int fd : m_aCancelPipe)
        if (fd >= 0)
            ::close(fd);
}

bool CCompileThread::Compile(CShaderTabPage *pTab)
{
    Cancel();
    CShaderEditor *pEditor = pTab->GetEditor();
    m_sMissingNote.clear();
    if (pTab->IsGLSL())
        m_sCompiler = pEditor->GetGlCompilerPath();
    else if (pTab->IsGLSLES())
    {
        // The GLSL ES compiler wherever it is found; else the setting, whose failed run the note explains.
        m_sCompiler = pEditor->FindEsCompiler();
        if (m_sCompiler.empty())
            m_sCompiler = pEditor->GetEsCompilerPath();
    }
    else
        return false;
    m_sMissingNote = pEditor->CompilerMissingNote(pTab->GetType(), KompilArgs(m_sCompiler, "", "", 0)[0].c_str());
    m_bCancel = false;
    if (m_aCancelPipe[0] >= 0)
        Drain(m_aCancelPipe[0]);
    m_pTab = pTab;
    m_bFragment = pTab->IsFragmentShader();
    m_bEffect = pTab->IsGOBO();
    m_sSource = pTab->GetText();
    // Absolute now, on the GUI thread: a later change of the working folder cannot move the files mid-compile.
    m_sTempDir = FXPath::absolute(pEditor->GetTempDir());
    m_pApp = pEditor->getApp();
    m_pMutex = &m_pApp->mutex();
    m_nWakeFd = pEditor->GetCompileWakeFd();
    m_bStarted = start();
    return m_bStarted;
}

void CCompileThread::Cancel()
{
    if (!m_bStarted)
        return;
    m_bCancel = true;
    if (m_aCancelPipe[1] >= 0)
        WriteByte(m_aCancelPipe[1]);
    CCompileSlot::WakeWaiters();
    // A worker about to hand over waits for the application mutex: let it have it while we wait.
    m_pMutex->unlock();
    join();
    m_pMutex->lock();
    m_bStarted = false;
}

FXint CCompileThread::run()
{
    SCompile result;
    try
    {
        const int nFlags = SCompile::PROFILE | SCompile::DEL_OUTFILES | (m_bFragment ? SCompile::FRAGMENT : 0);
        CCompileSlot slot(m_bCancel);
        if (!slot.Held())
            return 0; // cancelled while another tab compiled
        if (m_bEffect)
            CompileGobo(m_sCompiler, m_sSource, m_sTempDir, nFlags & ~SCompile::FRAGMENT, result, &m_bCancel,
                        m_aCancelPipe[0]);
        else
        {
            // The temporary source, output and profile, removed when the compile ends however it ends.
            yol_process::CScratchFiles files;
            const FXString sSource = GetTempFilePath(m_sTempDir, files);
            if (!sSource.empty() && WriteSrcFile(sSource, 0, m_sSource.text()))
                CompileGlsl(m_sCompiler, sSource, sSource + ".out", nFlags, result, &m_bCancel, m_aCancelPipe[0]);
            else
            {
                const int nError = errno;
                result.log +=
                    sSource.empty() ? CannotMakeTempText(m_sTempDir, nError) : CannotWriteTempText(sSource, nError);
                result.SetError(SCompile::CRITICAL_ERROR);
            }
        }
    }
    catch (const std::bad_alloc &)
    {
        result.log += "ERROR: Out of memory\n";
        result.SetError(SCompile::CRITICAL_ERROR);
    }
    catch (const std::exception &e)
    {
        result.log += FXString("ERROR: ") + e.what() + "\n";
        result.SetError(SCompile::CRITICAL_ERROR);
    }
    catch (...)
    {
        result.log += "ERROR: Unexpected failure\n";
        result.SetError(SCompile::CRITICAL_ERROR);
    }
    if (result.state == SCompile::CRITICAL_ERROR)
        result.log += m_sMissingNote;
    HandOver(result);
    return 0;
}

void CCompileThread::HandOver(const SCompile &result)
{
    if (result.state == SCompile::CANCELLED)
        return;
    m_pMutex->lock();
    // The flag is set only while the GUI thread holds the mutex: looked at again now that we hold it.
    const bool bHandOver = !m_bCancel;
    if (bHandOver)
    {
        m_pTab->GetResult() = result;
        m_pApp->addChore(m_pTab, CShaderTabPage::ID_BG_COMPILE_READY);
    }
    m_pMutex->unlock();
    // FOX runs another thread's chore only at its next event: this is that event.
    if (bHandOver && m_nWakeFd >= 0)
        WriteByte(m_nWakeFd);
}
