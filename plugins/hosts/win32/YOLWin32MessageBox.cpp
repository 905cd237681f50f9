// MessageBoxA of the Win32 stand-in: every box is recorded and answered from a script.
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <utility>

#include "YOLWin32Host.h"
#include "YOLWin32WindowDetail.h"

namespace
{
    std::vector<yolwin32::SMessageBox> &Record()
    {
        static std::vector<yolwin32::SMessageBox> s_vBoxes;
        return s_vBoxes;
    }

    std::deque<int> &Script()
    {
        static std::deque<int> s_Answers;
        return s_Answers;
    }

    yolwin32::UnansweredBoxHandler &Handler()
    {
        static yolwin32::UnansweredBoxHandler s_Handler;
        return s_Handler;
    }

    // The last recorded box starts no row: a box after it repeats nothing.
    bool &RowBroken()
    {
        static bool s_bBroken = true;
        return s_bBroken;
    }
} // namespace

namespace yolwin32
{
    const std::vector<SMessageBox> &MessageBoxes()
    {
        return Record();
    }

    void ClearMessageBoxes()
    {
        Record().clear();
        BreakBoxRow();
    }

    void BreakBoxRow()
    {
        RowBroken() = true;
    }

    void EndRunOnRepeatedBox(const char *pszHost, std::function<void()> show, int nExitStatus)
    {
        OnUnansweredBox(
            [pszHost, show, nExitStatus](const SMessageBox &, bool bRepeated)
            {
                show();
                if (!bRepeated)
                    return;
                printf("%s: the same message box came again without a scripted answer; the run ends\n", pszHost);
                fflush(stdout);
                _exit(nExitStatus);
            });
    }

    void ScriptAnswers(const std::vector<int> &vAnswers)
    {
        Script().assign(vAnswers.begin(), vAnswers.end());
    }

    int DefaultAnswer(UINT uType)
    {
        switch (uType & MB_TYPEMASK)
        {
            case MB_OKCANCEL:
            case MB_YESNOCANCEL:
            case MB_RETRYCANCEL: return IDCANCEL;
            case MB_YESNO: return IDNO;
            case MB_ABORTRETRYIGNORE: return IDABORT;
            default: return IDOK;
        }
    }

    void OnUnansweredBox(UnansweredBoxHandler handler)
    {
        Handler() = std::move(handler);
    }
} // namespace yolwin32

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    yolwin32::SMessageBox sBox;
    sBox.sCaption = lpCaption ? lpCaption : "Error";
    sBox.sText = lpText ? lpText : "";
    sBox.uType = uType;
    sBox.bScripted = !Script().empty();
    if (sBox.bScripted)
    {
        sBox.nAnswer = Script().front();
        Script().pop_front();
    }
    else
    {
        sBox.nAnswer = yolwin32::DefaultAnswer(uType);
    }
    sBox.nSequence = yolwin32::detail::NextSequence();
    const bool bRepeated = !sBox.bScripted && !RowBroken() && !Record().empty() && !Record().back().bScripted &&
                           Record().back().sCaption == sBox.sCaption && Record().back().sText == sBox.sText &&
                           Record().back().uType == sBox.uType;
    Record().push_back(sBox);
    RowBroken() = false;
    if (!sBox.bScripted && Handler())
        Handler()(sBox, bRepeated);
    return sBox.nAnswer;
}
