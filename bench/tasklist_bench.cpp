// Adding a 2,000-line compiler log to the task list: each new row's File cell shortened on its own (as built),
// against every File cell shortened again after each row (the former way, quadratic in the rows). Needs an X
// display (run under xvfb-run).
#include "TaskList.h"
#include "TaskListText.h"

#include <chrono>
#include <cstdio>

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr int kLines = 2000;

    double Ms(Clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }
}

int main(int argc, char *argv[])
{
    FXApp app("TaskListBench", "Tessaline Technologies");
    app.init(argc, argv);
    FXMainWindow *pWindow = new FXMainWindow(&app, "bench", nullptr, nullptr, DECOR_ALL, 0, 0, 1000, 400);
    FXRegistry registry("TaskListBench", "Tessaline Technologies"); // in memory only
    CTaskList *pList = new CTaskList(pWindow, nullptr, 0, &registry, LAYOUT_FILL);
    app.create();
    pWindow->show();

    FXString sLog;
    for (int i = 1; i <= kLines; ++i)
        sLog += "ERROR: 0:" + FXStringVal(i) + ": 'colour" + FXStringVal(i) + "' : undeclared identifier\n";
    const FXString sFile = "/home/artist/projects/corvane/demo/shaders/effects/lighting/phong_specular.frag";

    Clock::time_point t0 = Clock::now();
    pList->AddItemParseGOBOString(sLog, sFile, CShaderTabPage::eGLSLESFragment);
    const double dAfter = Ms(Clock::now() - t0);
    pList->ClearAllItems();

    t0 = Clock::now();
    for (const TaskListItem &item : ParseGOBOLog(sLog, sFile, CShaderTabPage::eGLSLESFragment))
    {
        pList->AddItem(item);
        pList->UpdateFileNames();
    }
    const double dBefore = Ms(Clock::now() - t0);

    std::printf("%d-line log into the task list: %.1f ms with the new row's file name shortened, %.1f ms with every "
                "row's shortened after each add (%.1fx)\n",
                kLines, dAfter, dBefore, dBefore / dAfter);
    delete pWindow;
    return 0;
}
