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
        explicit WaitCursor(FXApp *app) : app(app) { app->beginWaitCursor(); }
        ~WaitCursor() { end(); }
        WaitCursor(const WaitCursor &) = delete;
        WaitCursor &operator=(const WaitCursor &) = delete;

        void end()
        {
            if (app)
                app->endWaitCursor();
            app = nullptr;
        }

    private:
        FXApp *app;
    };

} // namespace texturetool
