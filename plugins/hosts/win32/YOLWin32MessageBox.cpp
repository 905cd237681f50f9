// MessageBoxA of the Win32 stand-in: every box is recorded and answered from a script.
#include <cstdio>
#include <deque>
#include <memory>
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

    // Answers still to be given, the next one at the front; each box takes one until the queue is
    // empty.
    std::deque<int> &Script()
    {
        static std::deque<int> s_Answers;
        return s_Answers;
    }

    // Empty until OnUnansweredBox sets it, and MessageBoxA tests for that before calling.
    yolwin32::UnansweredBoxHandler &Handler()
    {
        static yolwin32::UnansweredBoxHandler s_Handler;
        return s_Handler;
    }

    // The unanswered boxes of the current row, in order.
    std::vector<yolwin32::SMessageBox> &Row()
    {
        static std::vector<yolwin32::SMessageBox> s_vRow;
        return s_vRow;
    }

    // The answer and the sequence number are left out, as the sequence number is taken anew for
    // each box.
    bool SameBox(const yolwin32::SMessageBox &a, const yolwin32::SMessageBox &b)
    {
        return a.sCaption == b.sCaption && a.sText == b.sText && a.uType == b.uType;
    }
} // namespace

namespace yolwin32
{
    const std::vector<SMessageBox> &MessageBoxes()
    {
        return Record();
    }

    // Forgetting the boxes also ends the row, so a box shown before the call does not make a later
    // one count as repeated.
    void ClearMessageBoxes()
    {
        Record().clear();
        BreakBoxRow();
    }

    void BreakBoxRow()
    {
        Row().clear();
    }

    void EndRunOnRepeatedBox(const char *pszHost, std::function<void()> show, int nExitStatus)
    {
        // Shared because std::function may copy the lambda, and the copies have to see one flag.
        // The lambda also keeps pszHost as a bare pointer, so that text must live as long as the
        // handler.
        auto pbEnding = std::make_shared<bool>(false);
        OnUnansweredBox(
            [pszHost, show, nExitStatus, pbEnding](const SMessageBox &, bool bRepeated)
            {
                show();
                // Once the run is ending, further boxes are shown and take their default answer; a
                // second exception thrown while the first one unwinds could terminate the process.
                if (!bRepeated || *pbEnding)
                    return;
                printf("%s: the same message box came again without a scripted answer; the run ends\n", pszHost);
                fflush(stdout);
                *pbEnding = true;
                throw SRunEnded{nExitStatus};
            });
    }

    void ScriptAnswers(const std::vector<int> &vAnswers)
    {
        // Replaces answers left over from an earlier script; an empty list leaves the following
        // boxes to DefaultAnswer.
        Script().assign(vAnswers.begin(), vAnswers.end());
    }

    int DefaultAnswer(UINT uType)
    {
        // The mask drops the icon and default-button bits, so MB_YESNO | MB_ICONQUESTION still
        // answers IDNO. Where the box offers a way to decline, that is the answer.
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
    bool bRepeated = false;
    // A scripted answer is progress: the same box before and after it does not count as a repeat.
    if (sBox.bScripted)
        yolwin32::BreakBoxRow();
    else
    {
        // Compared with the whole row, so A, B, A reports the second A as repeated. The box joins
        // the row only afterwards, or it would match itself.
        for (const yolwin32::SMessageBox &b : Row())
            bRepeated = bRepeated || SameBox(b, sBox);
        Row().push_back(sBox);
    }
    // Stored before the handler runs, because the handler may leave by throwing SRunEnded and the
    // box must still be on record.
    Record().push_back(sBox);
    if (!sBox.bScripted && Handler())
        Handler()(sBox, bRepeated);
    return sBox.nAnswer;
}
