// fox_label TEXT: shows TEXT as the shader editor's totals line shows it (a normal toolkit label with padding 2,
// the default font and colours) at the top left of an undecorated 1200 x 40 window in the corner of the display
// named by DISPLAY, until it is killed. A test compares its pixels with a line the viewer shows.
#include <fx.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: fox_label TEXT\n");
        return 1;
    }
    const FXString sText(argv[1]); // init ends the argument vector after the program's name
    FXApp app("fox_label", "Tessaline Technologies");
    int nArgc = 1;
    app.init(nArgc, argv);
    auto *pWindow = new FXMainWindow(&app, "fox_label", nullptr, nullptr, DECOR_NONE, 0, 0, 1200, 40, 0, 0, 0, 0, 0, 0);
    new FXLabel(pWindow, sText, nullptr, LABEL_NORMAL | LAYOUT_SIDE_TOP, 0, 0, 0, 0, 2, 2, 2, 2);
    app.create();
    pWindow->show(PLACEMENT_DEFAULT);
    return app.run();
}
