// Starts a program as an independent process by argument vector (no shell), and tells whether it started.
#pragma once

#include <string>
#include <vector>

enum class EStartResult
{
    Started,    // the program is running (or ran); nobody waits for it
    ForkFailed, // no process could be made
    ExecFailed  // the process could not run the program (missing, not executable, ...)
};

// Runs vArgs[0] (a path, or a name looked up on PATH) with vArgs as its argument vector: every argument arrives
// intact, whatever characters it holds. The new process inherits only standard input, output and error, and
// is re-parented to init at once (a double fork), so the caller never has a child to reap. Returns after the
// program's image has replaced the process, or with ExecFailed when that failed. An empty vArgs is
// ExecFailed.
EStartResult StartDetachedProcess(const std::vector<std::string> &vArgs);
