// Another X client on the test application's display: it maps a window over the application's windows and takes it
// away again, and reads what the server shows, without touching the application's connection or its events.
#pragma once

#include <fx.h>

#include "FOXTestPixels.h"

namespace fox_test
{
    class COtherClient
    {
    public:
        // Connects to the display the application uses (DISPLAY); Connected() says whether it could.
        COtherClient();
        ~COtherClient();
        COtherClient(const COtherClient &) = delete;
        COtherClient &operator=(const COtherClient &) = delete;

        bool Connected() const { return m_pDisplay != nullptr; }

        // Maps a window of one colour over the screen rectangle (x, y, w, h), above every other window, and
        // returns once the server shows it.
        void Cover(int x, int y, int w, int h, FXColor colour);
        // Takes that window away and returns once the server has done so: what it covered is exposed, and shows
        // what the window showed until its owners paint it again.
        void Uncover();

        // What the server shows where the window is (an X window of the application, such as FXWindow::id()),
        // whichever window shows it: the screen's pixels of its rectangle, row by row, in the toolkit's colour
        // layout.
        SPixels Read(FXID window);

    private:
        void *m_pDisplay = nullptr; // Display *
        unsigned long m_cover = 0;  // the covering window, 0 when none is mapped
    };
}
