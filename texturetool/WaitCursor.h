// WaitCursor: the toolkit's wait cursor for the span of one operation, ended on every way out.
#pragma once

#include <fx.h>

namespace texturetool
{

    // Begins the wait cursor on construction and ends it once: at end(), or on destruction when end() was not
    // called. An operation ends it early before it shows a message box.
    class WaitCursor
    {
    public:
        explicit WaitCursor(FXApp *app) : app(app)
        {
            app->beginWaitCursor();
            ++begun;
        }
        ~WaitCursor() { end(); }
        WaitCursor(const WaitCursor &) = delete;
        WaitCursor &operator=(const WaitCursor &) = delete;

        void end()
        {
            if (!app)
                return;
            app->endWaitCursor();
            app = nullptr;
            --begun;
        }

        // True while a WaitCursor has begun the wait cursor and not ended it (GUI thread only).
        static bool shown() { return begun > 0; }

    private:
        FXApp *app;
        static inline int begun = 0;
    };

} // namespace texturetool
