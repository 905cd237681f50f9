// A plug-in module for the tests of the signal machinery: it holds its own copy of the tools library and saves a
// file through it, or holds the terminating signals through it, as an exporter plug-in does inside its host.
#include <cerrno>
#include <cstring>

#include "YOLTOutputFile.h"
#include "YOLTSignals.h"

// Writes the text to the path; 0, or the errno value of the failure.
extern "C" __attribute__((visibility("default"))) int YOLTestSaveThroughModule(const char *pszPath, const char *pszText)
{
    return YOLTWriteFile(pszPath, pszText, std::strlen(pszText)) ? 0 : errno;
}

// Begins (bBegin) or ends the module's one hold of the terminating signals.
extern "C" __attribute__((visibility("default"))) void YOLTestHoldThroughModule(int bBegin)
{
    static CYOLTSignalHold *s_pHold = nullptr;
    if (bBegin && !s_pHold)
        s_pHold = new CYOLTSignalHold;
    else if (!bBegin)
    {
        delete s_pHold;
        s_pHold = nullptr;
    }
}
