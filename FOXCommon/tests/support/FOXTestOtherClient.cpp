// Another X client on the test application's display: a covering window, and the server's pixels of a window.
#include "FOXTestOtherClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    Display *Dpy(void *p)
    {
        return static_cast<Display *>(p);
    }
}

fox_test::COtherClient::COtherClient() : m_pDisplay(XOpenDisplay(nullptr))
{
}

fox_test::COtherClient::~COtherClient()
{
    if (!m_pDisplay)
        return;
    Uncover();
    XCloseDisplay(Dpy(m_pDisplay));
}

void fox_test::COtherClient::Cover(int x, int y, int w, int h, FXColor colour)
{
    Display *pDisplay = Dpy(m_pDisplay);
    if (!pDisplay)
        return;
    Uncover();
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    // The server fills it with this colour as it maps it (a 24-bit TrueColor screen).
    attributes.background_pixel =
        (unsigned long)FXREDVAL(colour) << 16 | (unsigned long)FXGREENVAL(colour) << 8 | FXBLUEVAL(colour);
    m_cover = XCreateWindow(pDisplay, DefaultRootWindow(pDisplay), x, y, unsigned(w), unsigned(h), 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(pDisplay, m_cover);
    XSync(pDisplay, False);
}

void fox_test::COtherClient::Uncover()
{
    Display *pDisplay = Dpy(m_pDisplay);
    if (!pDisplay || !m_cover)
        return;
    XDestroyWindow(pDisplay, m_cover);
    m_cover = 0;
    XSync(pDisplay, False);
}

fox_test::SPixels fox_test::COtherClient::Read(FXID window)
{
    SPixels out;
    Display *pDisplay = Dpy(m_pDisplay);
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    if (!pDisplay || !XGetWindowAttributes(pDisplay, Window(window), &attributes) ||
        !XTranslateCoordinates(pDisplay, Window(window), DefaultRootWindow(pDisplay), 0, 0, &x, &y, &child))
        return out;
    // The screen's pixels where the window is: what anyone looking sees, whichever window shows them.
    XImage *pImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), x, y, unsigned(attributes.width),
                               unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!pImage)
        return out;
    out.nWidth = attributes.width;
    out.nHeight = attributes.height;
    for (int j = 0; j < out.nHeight; ++j)
        for (int i = 0; i < out.nWidth; ++i)
        {
            const unsigned long nPixel = XGetPixel(pImage, i, j);
            out.vPixels.push_back(FXRGB((nPixel >> 16) & 0xff, (nPixel >> 8) & 0xff, nPixel & 0xff));
        }
    XDestroyImage(pImage);
    return out;
}
