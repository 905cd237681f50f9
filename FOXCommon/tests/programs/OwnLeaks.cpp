// Test program: a GUI program that loses a block of its own where the GUI programs' code runs beneath the toolkit,
// for the test of the leak check. It shows a main window with a label on the display named by DISPLAY; a timeout
// handler, called by the event loop, starts a toolkit thread, waits for it and ends the program.
//   FOXCommonOwnLeaks handler|thread|none
// handler: the timeout handler loses 77 bytes; thread: the thread loses 66 bytes; none: nothing is lost.
#include <fx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    void *volatile g_pLost = nullptr; // where a lost block's pointer was, overwritten at once

    __attribute__((noinline)) void LoseInHandler()
    {
        g_pLost = std::malloc(77);
        g_pLost = nullptr;
    }

    __attribute__((noinline)) void LoseInThread()
    {
        g_pLost = std::malloc(66);
        g_pLost = nullptr;
    }

    class CLosingThread : public FXThread
    {
    public:
        bool m_bLose = false;

        FXint run() override
        {
            if (m_bLose)
                LoseInThread();
            return 0;
        }
    };

    class CTarget : public FXObject
    {
        FXDECLARE(CTarget)
    public:
        enum
        {
            ID_TIMEOUT = 1
        };
        bool m_bLose = false;
        bool m_bDone = false;
        CLosingThread m_thread;

        long onTimeout(FXObject *, FXSelector, void *)
        {
            if (m_bLose)
                LoseInHandler();
            m_thread.start();
            m_thread.join();
            m_bDone = true;
            return 1;
        }
    };

    FXDEFMAP(CTarget) g_aMap[] = {FXMAPFUNC(SEL_TIMEOUT, CTarget::ID_TIMEOUT, CTarget::onTimeout)};
    FXIMPLEMENT(CTarget, FXObject, g_aMap, ARRAYNUMBER(g_aMap))
}

int main(int argc, char **argv)
{
    const char *pszMode = argc == 2 ? argv[1] : "";
    if (std::strcmp(pszMode, "handler") != 0 && std::strcmp(pszMode, "thread") != 0 &&
        std::strcmp(pszMode, "none") != 0)
    {
        std::fprintf(stderr, "usage: FOXCommonOwnLeaks handler|thread|none\n");
        return 2;
    }
    CTarget target;
    target.m_bLose = std::strcmp(pszMode, "handler") == 0;
    target.m_thread.m_bLose = std::strcmp(pszMode, "thread") == 0;

    FXApp app("FOXCommonOwnLeaks", "Tessaline Technologies");
    int nArgc = 1;
    app.init(nArgc, argv);
    auto *pMain = new FXMainWindow(&app, "FOXCommonOwnLeaks", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 100);
    new FXLabel(pMain, "A label in the toolkit's font");
    app.create();
    pMain->show(PLACEMENT_SCREEN);
    // A blocking wait would go on waiting for an X event after the handler: the loop is run a step at a time.
    app.addTimeout(&target, CTarget::ID_TIMEOUT, 0);
    while (!target.m_bDone)
        app.runOneEvent(false);
    delete pMain;
    return 0;
}
