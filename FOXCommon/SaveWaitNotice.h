// CSaveWaitNotice: where a GUI program shows that one of its saves waits for another save of the same file to end
// (YOLTSetSaveWaitNotice).
#pragma once

#include <fx.h>

#include <thread>

// The programs save on the GUI thread, which stays in the save while it waits, so nothing would be drawn until the
// wait is over: the notice (YOLTSaveWaitText) is drawn and sent to the display before the save waits, and taken
// back once the program is idle again, after the save. Made with the program's main window and destroyed with it;
// the last one made is the one the saves tell, and after it is destroyed they tell nobody. A save on another thread
// shows nothing (the widgets belong to the GUI thread).
class CSaveWaitNotice : public FXObject
{
    FXDECLARE(CSaveWaitNotice)

public:
    enum
    {
        ID_TAKE_BACK = 1
    };

    // In a status line, as its passing text: the line's normal text comes back at its next GUI update.
    explicit CSaveWaitNotice(FXStatusLine *pLine);
    // In the title of a window without a status line: "<title> - <notice>". The title comes back when the program
    // is idle again, unless the program gave the window another title meanwhile.
    explicit CSaveWaitNotice(FXTopWindow *pWindow);
    ~CSaveWaitNotice() override;
    CSaveWaitNotice(const CSaveWaitNotice &) = delete;
    CSaveWaitNotice &operator=(const CSaveWaitNotice &) = delete;

    long onTakeBack(FXObject *, FXSelector, void *);

protected:
    CSaveWaitNotice() = default;

private:
    static void Notice(const char *pszPath);
    void Show(const FXString &sText);
    void Install();

    FXApp *m_pApp = nullptr;
    FXStatusLine *m_pLine = nullptr;
    FXTopWindow *m_pWindow = nullptr;
    FXString m_sTitle; // the window's title before the notice
    FXString m_sShown; // the title with the notice
    std::thread::id m_GUIThread;
};
