// Test driver, run on an X server of its own: starts a sample program, waits until its window shows the
// sky-blue background with the pale-yellow centre, takes a screenshot of the screen with ImageMagick's
// import, clicks the window with xdotool, and waits for the program. It passes the program's output and
// exit status through; its own failures print "shot driver: ..." on standard error and exit 3.
// Usage: EmbeddedShotDriver <program> <png>
#include "YOLTestProgram.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
    constexpr int kFailure = 3;
    constexpr auto kWindowWait = std::chrono::seconds(30);
    constexpr int kCentreX = 120, kCentreY = 160, kCornerX = 5, kCornerY = 5;

    int Fail(const std::string &sWhy)
    {
        std::fprintf(stderr, "shot driver: %s\n", sWhy.c_str());
        return kFailure;
    }

    bool Near(unsigned long uPixel, int r, int g, int b)
    {
        const int pr = int((uPixel >> 16) & 0xFF), pg = int((uPixel >> 8) & 0xFF), pb = int(uPixel & 0xFF);
        return std::abs(pr - r) <= 1 && std::abs(pg - g) <= 1 && std::abs(pb - b) <= 1;
    }

    unsigned long RootPixel(Display *pDisplay, int x, int y)
    {
        XImage *pImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!pImage)
            return 0;
        const unsigned long uPixel = XGetPixel(pImage, 0, 0);
        XDestroyImage(pImage);
        return uPixel;
    }

    // True once the sample's frames are on the screen: sky-blue corner, pale-yellow centre.
    bool SampleShown(Display *pDisplay)
    {
        return Near(RootPixel(pDisplay, kCornerX, kCornerY), 153, 204, 255) &&
               Near(RootPixel(pDisplay, kCentreX, kCentreY), 255, 255, 168);
    }
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return Fail("usage: EmbeddedShotDriver <program> <png>");
    const std::string sProgram = argv[1], sShot = argv[2];
    Display *pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay)
        return Fail("no X display");

    // The sample runs beside the driver; RunProgram waits for it on a thread of its own.
    yol_test::SRun sampleRun;
    std::thread sample([&] { sampleRun = yol_test::RunProgram(sProgram, {}); });

    const auto deadline = std::chrono::steady_clock::now() + kWindowWait;
    bool bShown = false;
    while (!(bShown = SampleShown(pDisplay)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XCloseDisplay(pDisplay);

    int nResult = 0;
    if (!bShown)
        nResult = Fail("the sample's window did not appear");
    else
    {
        const yol_test::SRun shot = yol_test::RunProgram("/usr/bin/import", {"-window", "root", sShot});
        if (shot.nStatus != 0)
            nResult = Fail("import failed: " + shot.sErr);
        const yol_test::SRun click = yol_test::RunProgram(
            "/usr/bin/xdotool", {"mousemove", std::to_string(kCentreX), std::to_string(kCentreY), "click", "1"});
        if (click.nStatus != 0)
            nResult = Fail("xdotool failed: " + click.sErr);
    }
    sample.join();
    std::fputs(sampleRun.sOut.c_str(), stdout);
    std::fputs(sampleRun.sErr.c_str(), stderr);
    return nResult != 0 ? nResult : sampleRun.nStatus;
}
