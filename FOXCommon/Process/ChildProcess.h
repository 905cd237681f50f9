// Runs a program as a child process from an argument vector (no shell), in a given working folder, with its
// standard output read through a pipe, and waits for it; a cancel flag and a wake-up descriptor stop it early.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace yol_process
{
    struct SChildRequest
    {
        // vArgs[0] is the program: a path, or a name looked up on PATH. Every argument arrives intact, whatever
        // characters it holds.
        std::vector<std::string> vArgs;
        // The child's working folder; empty: the caller's. The caller's own working folder never changes.
        std::string sWorkingDir;
        // Standard output into the sink; otherwise the child writes to the caller's standard output. Standard
        // input and error are always the caller's.
        bool bCaptureOutput = true;
        // Set by another thread to stop the run; may be null (nothing is ever cancelled). It is looked at least
        // every 100 ms; at once when the setter also makes nCancelFd readable (a wake-up pipe, -1 for none).
        // The caller empties that pipe before each run.
        const std::atomic<bool> *pCancel = nullptr;
        int nCancelFd = -1;
        // The program gets a process group of its own and standard input from /dev/null (outside the terminal's
        // foreground group it must not read the terminal); a cancel, and the program's own end, then kill the
        // whole group, so whatever the program started and left in its group ends with it. So does a terminating
        // signal of the caller, once the caller has installed the suite's handlers (YOLTHandleSignals).
        bool bOwnProcessGroup = false;
        // The program is sent SIGTERM when the calling thread ends, however it ends: also when the caller is killed
        // with SIGKILL, where no handler of its own runs (the kernel's parent-death signal, set in the child before
        // the program starts; a set-user-ID program loses it). RunChild returns only after the program's end, so
        // only the caller's death sends it. SIGTERM rather than SIGKILL lets a program of the suite remove its
        // scratch files and finish a file it is putting in place. Only the program gets it, not what it started.
        // Such a program is started by fork and exec, not posix_spawn: the caller's memory is shared copy-on-write
        // until the exec.
        bool bEndWithCaller = false;
    };

    enum class EChildEnd
    {
        Exited,     // the program ran and ended by itself: nExitStatus
        Signalled,  // it was ended by a signal that this call did not send: nSignal
        Cancelled,  // the cancel flag was set while it ran: it (or its group) was killed (SIGKILL) and reaped
        NotStarted, // the program could not be run, or the working folder not entered: nError (errno)
        Failed      // no pipe or process could be made, or reading the output failed (the child was killed and
                    // reaped): nError
    };

    struct SChildResult
    {
        EChildEnd eEnd = EChildEnd::Failed;
        int nExitStatus = 0;
        int nSignal = 0;
        int nError = 0;
    };

    // Receives the child's standard output in pieces, in order, on the calling thread.
    using OutputSink = std::function<void(const char *pData, std::size_t nSize)>;

    // Starts the program and waits until it has ended and been reaped, or was cancelled: no zombie is left and no
    // descriptor of the caller (other than standard input, output and error) reaches the program. Output still
    // in the pipe when the program ends is read until end of file, until 100 ms pass without data (a process the
    // program left behind may keep the pipe open) or until the cancel flag is set. An empty vArgs is
    // NotStarted (EINVAL). Safe to call from several threads at once; prints nothing.
    SChildResult RunChild(const SChildRequest &request, const OutputSink &fnOutput);
}
