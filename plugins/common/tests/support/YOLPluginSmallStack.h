// Runs a piece of a test on a thread with a stack of a given size, as a host whose stack is that small
// (ulimit -s) would run a plug-in, and waits for it.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace plugintest
{
    // False when no such thread could be started; the piece's own results are its to report.
    inline bool RunOnStack(size_t nStackBytes, const std::function<void()> &fnPiece)
    {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0)
            return false;
        const bool bSized = pthread_attr_setstacksize(&attr, nStackBytes) == 0;
        pthread_t thread;
        std::function<void()> fn = fnPiece;
        const bool bStarted = bSized && pthread_create(
                                            &thread, &attr,
                                            [](void *p) -> void *
                                            {
                                                (*static_cast<std::function<void()> *>(p))();
                                                return nullptr;
                                            },
                                            &fn) == 0;
        pthread_attr_destroy(&attr);
        return bStarted && pthread_join(thread, nullptr) == 0;
    }
} // namespace plugintest
