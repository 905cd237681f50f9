// x_close WINDOW: sends the X window (decimal or 0x hexadecimal id) the WM_DELETE_WINDOW message a window
// manager's close button sends, on the display named by DISPLAY. Exit status 0 when sent, 1 otherwise.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: x_close WINDOW\n");
        return 1;
    }
    Display *pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay)
    {
        std::fprintf(stderr, "x_close: cannot open the display\n");
        return 1;
    }
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status status = XSendEvent(pDisplay, window, False, NoEventMask, &event);
    XSync(pDisplay, False);
    XCloseDisplay(pDisplay);
    return status ? 0 : 1;
}
