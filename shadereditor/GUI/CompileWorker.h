// The foreground compile on a thread of its own, so that the GUI thread stays free to paint and to offer a
// cancel while the compiler runs.
#pragma once

#include "CompileRun.h"

#include <atomic>
#include <thread>

// One compile per object. Start runs RunCompile on a worker thread that touches no widget; DoneFd becomes
// readable when it has ended (the GUI thread waits for it with FXApp::addInput). Cancel kills the running
// compiler with its process group at once and compiles nothing further; Finish joins the thread and hands over
// the result. When no thread or pipe can be had, Start compiles on the calling thread before it returns (DoneFd is
// then -1). The destructor cancels and joins a compile that is still running. Every call is made on one thread.
class CCompileWorker
{
public:
    CCompileWorker() = default;
    ~CCompileWorker();
    CCompileWorker(const CCompileWorker &) = delete;
    CCompileWorker &operator=(const CCompileWorker &) = delete;

    // The request's own cancel flag and descriptor are replaced by the worker's.
    void Start(const SCompileRunRequest &request);
    // Readable once the compile has ended; -1 when Start compiled on the calling thread or before Start.
    int DoneFd() const { return m_thread.joinable() ? m_aDone[0] : -1; }
    void Cancel();
    // Waits for the compile (at once after DoneFd became readable or after Cancel) and returns its result.
    SCompileRunResult Finish();

private:
    void Run();
    void ClosePipes();

    SCompileRunRequest m_request;
    SCompileRunResult m_result;
    std::atomic<bool> m_bCancel{false};
    int m_aCancel[2] = {-1, -1}; // made readable with the flag
    int m_aDone[2] = {-1, -1};   // written once by the worker at its end
    std::thread m_thread;
};
