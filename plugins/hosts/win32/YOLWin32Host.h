// Control of the Win32 stand-in for hosts and tests: scripted message box answers, the record of
// boxes shown, and the reason of the last failed module load.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace yolwin32
{
    struct SMessageBox
    {
        std::string sCaption;
        std::string sText;
        UINT uType = 0;
        int nAnswer = 0; // the answer MessageBoxA returned
    };

    // The boxes shown since the last ClearMessageBoxes, in order.
    const std::vector<SMessageBox> &MessageBoxes();
    void ClearMessageBoxes();

    // Answers for the next boxes, in order, replacing any left over. A box without a scripted answer
    // gives its first button (IDOK, IDYES, IDABORT or IDRETRY).
    void ScriptAnswers(const std::vector<int> &vAnswers);

    // The answer a box of this type gives without a script.
    int DefaultAnswer(UINT uType);

    // Why the last LoadLibraryA returned null; empty after a successful load.
    const std::string &LastLoadError();

    // A GetProcAddress result as the function type the export has.
    template<typename F>
    F ProcAs(FARPROC pfn)
    {
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(pfn));
    }
} // namespace yolwin32
