// Steps that run in a forked child between fork and exec, shared by the process starters: system calls only.
#pragma once

namespace yol_process::detail
{
    // Closes every descriptor from 3 up except nKeep (-1: none).
    void CloseInheritedDescriptors(int nKeep);

    // Writes errno, as an int, to the descriptor (a close-on-exec pipe that tells the parent why exec failed).
    void ReportErrno(int fd);
}
