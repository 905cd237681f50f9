// How the suite's programs end on signals: a size limit is an ordinary write failure, and an interrupted
// program leaves no temporary file of an output behind.
#pragma once

#include <csignal>
#include <sys/types.h>

// Called first in every program's main. Ignores SIGXFSZ, so that a write past the file size limit fails with
// EFBIG ("File too large") and is reported like any other write failure. The terminating signals (every signal
// whose default action ends the program and that can be caught, real-time ones included, but those the kernel
// raises for a fault of the program itself: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS and SIGABRT, which
// stay the program's, as its sanitizers need; those ignored when the program started stay ignored) kill the
// process groups of the children still running in groups of their own, then remove the temporary files still
// registered, then end the program with the same signal. The handler stays installed while it runs: the same or another such signal reaching another
// thread meanwhile runs it there too, and neither ends the program before the files both read are dealt with.
void YOLTHandleSignals();

// The list of temporary files that a terminating signal removes, for CYOLTOutputFile. Async-signal-safe: a
// fixed table of slots, each claimed atomically and shown to the handler only once its path is whole; the handler
// reads a slot that no other thread may rewrite meanwhile. Returns the slot, or -1 when the table is full or the
// path too long (the file then is not removed on a signal). The slot is given back with YOLTForgetTemporary.
// A copy of the library in a plug-in module puts its own handler in front of the one its program installed, and
// puts the program's back when the module is unloaded (modules unloaded in the reverse order of their first
// output file or child group).
int YOLTRememberTemporary(const char *pszPath);
// The same for the name of a temporary in a folder open as fdFolder, which stays open until the slot is given
// back: removed however long the folder's path is, and wherever the folder has moved.
int YOLTRememberTemporaryIn(int fdFolder, const char *pszName);
void YOLTForgetTemporary(int nSlot);

// The list of child process groups that a terminating signal kills (SIGKILL), for runners that start a child in
// a group of its own. Same table rules as the temporaries; give the slot back before the child is reaped, so that
// a signal never reaches a group whose id was given out again.
int YOLTRememberChildGroup(pid_t group);
void YOLTForgetChildGroup(int nSlot);

// Holds the terminating signals listed at YOLTHandleSignals off for the whole process while it lives, whichever
// thread they reach: a signal that comes meanwhile is recorded, and raised again when the last hold of the
// process ends, so that what the holder writes is whole first. For the short spans in which files are put in
// place; holds may nest and overlap across threads, and across the copies of the library in a program and its
// plug-in modules (a copy finds the one whose handlers stand first and holds through it: there is one hold per
// process). What the signal was set to do (the suite's handler, the default action, a host's handler) is done
// then; a signal that was ignored stays ignored. A signal that reaches the process just as the last hold ends is
// raised by that end or acted on at once, unless a new hold begins while its recorder still runs: it is then kept
// for that hold and raised at its end (a signal is never lost, but may wait for the next hold's end). Not for use in
// a signal handler.
class CYOLTSignalHold
{
public:
    CYOLTSignalHold();
    ~CYOLTSignalHold();
    CYOLTSignalHold(const CYOLTSignalHold &) = delete;
    CYOLTSignalHold &operator=(const CYOLTSignalHold &) = delete;

private:
    void (*m_pfnEnd)(); // the end of the process's hold, in the copy of the library that holds
};
