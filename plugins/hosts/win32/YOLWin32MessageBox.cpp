// MessageBoxA of the Win32 stand-in: every box is recorded and answered from a script.
#include <deque>

#include "YOLWin32Host.h"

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
    }

    void ScriptAnswers(const std::vector<int> &vAnswers)
    {
        Script().assign(vAnswers.begin(), vAnswers.end());
    }

    int DefaultAnswer(UINT uType)
    {
        switch (uType & MB_TYPEMASK)
        {
            case MB_ABORTRETRYIGNORE: return IDABORT;
            case MB_YESNOCANCEL:
            case MB_YESNO: return IDYES;
            case MB_RETRYCANCEL: return IDRETRY;
            default: return IDOK;
        }
    }
} // namespace yolwin32

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    yolwin32::SMessageBox sBox;
    sBox.sCaption = lpCaption ? lpCaption : "Error";
    sBox.sText = lpText ? lpText : "";
    sBox.uType = uType;
    if (Script().empty())
    {
        sBox.nAnswer = yolwin32::DefaultAnswer(uType);
    }
    else
    {
        sBox.nAnswer = Script().front();
        Script().pop_front();
    }
    Record().push_back(sBox);
    return sBox.nAnswer;
}
