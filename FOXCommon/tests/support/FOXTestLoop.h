// Running an application's event loop until a condition holds or a time is up, adding no event of its own but
// one timeout: what happens earlier arrived by itself (an X event, an input handler, a chore that was woken).
#pragma once

#include <fx.h>

#include <functional>

namespace fox_test
{
    namespace detail
    {
        // Notes that its timeout fired.
        class CLoopStopper : public FXObject
        {
        public:
            long handle(FXObject *, FXSelector sel, void *) override
            {
                bFired = bFired || FXSELTYPE(sel) == SEL_TIMEOUT;
                return 1;
            }
            bool bFired = false;
        };
    }

    // Runs the loop, blocking between events, until fnDone() or nMs pass; true when fnDone() held before the time
    // was up (something that came only with the timeout's own wake-up does not count).
    inline bool RunUntil(FXApp *pApp, const std::function<bool()> &fnDone, FXuint nMs)
    {
        detail::CLoopStopper stopper;
        pApp->addTimeout(&stopper, 1, nMs);
        while (!fnDone() && !stopper.bFired)
            pApp->runOneEvent(true);
        pApp->removeTimeout(&stopper, 1);
        return !stopper.bFired && fnDone();
    }
}
