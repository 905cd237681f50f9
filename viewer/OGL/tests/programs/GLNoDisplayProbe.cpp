// Starts the OpenGL back end on a canvas of an application that opened no display, and prints the text of what
// APIInit throws. Exit status 0 when it threw, 1 when it did not.
#include <cstdio>
#include <stdexcept>

#include <fx.h>

#include "OGLRenderer.h"

int main(int argc, char *argv[])
{
    FXApp app("GLNoDisplayProbe", "Tessaline Technologies");
    app.init(argc, argv, false);
    FXMainWindow *pWindow = new FXMainWindow(&app, "probe");
    FXCanvas *pCanvas = new FXCanvas(pWindow);
    COGLRenderer renderer(pCanvas, nullptr, nullptr);
    try
    {
        renderer.APIInit();
    }
    catch (const std::runtime_error &e)
    {
        std::printf("%s\n", e.what());
        return 0;
    }
    return 1;
}
