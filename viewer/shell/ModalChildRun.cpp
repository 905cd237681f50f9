// A child process run on a worker thread while the GUI thread waits in a modal event loop.
#include "ModalChildRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace
{
    // Ends the modal loop once the worker has written to the pipe. The byte is left in the pipe: until the input
    // is removed, a loop that a nested modal loop kept from ending is ended on the next turn.
    class CChildEnded : public FXObject
    {
    public:
        explicit CChildEnded(FXApp *pApp) : m_pApp(pApp) {}
        long onDefault(FXObject *, FXSelector sel, void *) override
        {
            if (FXSELTYPE(sel) != SEL_IO_READ)
                return 0;
            m_bEnded = true;
            m_pApp->stopModal();
            return 1;
        }
        bool Ended() const { return m_bEnded; }

    private:
        FXApp *m_pApp;
        bool m_bEnded = false;
    };
}

yol_process::SChildResult RunChildWhileDrawing(FXApp *pApp, const yol_process::SChildRequest &request)
{
    int aPipe[2];
    if (::pipe2(aPipe, O_CLOEXEC) != 0)
        return yol_process::RunChild(request, {});
    yol_process::SChildResult result;
    std::thread worker;
    try
    {
        worker = std::thread(
            [&request, &result, nWrite = aPipe[1]]
            {
                result = yol_process::RunChild(request, {});
                const char c = 1;
                while (::write(nWrite, &c, 1) < 0 && errno == EINTR)
                {
                }
            });
    }
    catch (const std::system_error &)
    {
        ::close(aPipe[0]);
        ::close(aPipe[1]);
        return yol_process::RunChild(request, {});
    }
    CChildEnded ended(pApp);
    pApp->addInput(aPipe[0], INPUT_READ, &ended, 0);
    while (!ended.Ended())
        pApp->runModal();
    pApp->removeInput(aPipe[0], INPUT_READ);
    worker.join();
    ::close(aPipe[0]);
    ::close(aPipe[1]);
    return result;
}
