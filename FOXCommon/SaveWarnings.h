// CSaveWarnings: where a GUI program shows what a save did beside its file without failing (YOLTSetSaveWarning,
// such as a copy of old bytes it removed): a warning box "Save" through the message reporter once the program is
// idle again after the save, never while the save runs; a save on another thread than the GUI's says it on
// standard error.
#pragma once

#include <fx.h>

#include <string>
#include <thread>
#include <vector>

// Made in main for the program's whole run, beside the save wait dialog.
class CSaveWarnings : public FXObject
{
    FXDECLARE(CSaveWarnings)

public:
    enum
    {
        ID_SHOW = 1
    };

    explicit CSaveWarnings(FXApp *pApp);
    ~CSaveWarnings() override;
    CSaveWarnings(const CSaveWarnings &) = delete;
    CSaveWarnings &operator=(const CSaveWarnings &) = delete;

    long onShow(FXObject *, FXSelector, void *);

protected:
    CSaveWarnings() = default;

private:
    static void Warn(const char *pszText);

    FXApp *m_pApp = nullptr;
    std::thread::id m_GUIThread;
    std::vector<std::string> m_vWaiting; // told during a save, shown once it is over
};
