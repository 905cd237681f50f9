// What a child forked from a program with handlers does first, before it runs code of its own.
#pragma once

#include <csignal>

namespace yol_process
{
    // Puts the program's signal handlers aside: a signal with a handler gets its default action again, and a
    // signal the program ignores stays ignored, as across posix_spawn. Only system calls: safe in the forked
    // child of a program with threads.
    inline void PutHandlersAside()
    {
        for (int nSignal = 1; nSignal < NSIG; ++nSignal)
        {
            struct sigaction action;
            if (sigaction(nSignal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN ||
                action.sa_handler == SIG_DFL)
                continue;
            action = {};
            action.sa_handler = SIG_DFL;
            sigaction(nSignal, &action, nullptr);
        }
    }
}
