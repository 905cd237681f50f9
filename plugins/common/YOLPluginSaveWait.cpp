// The notice of a plug-in's save that waits for another save of the same file, in the plug-in's own channel.
#include "YOLPluginSaveWait.h"

#include <new>
#include <string>

#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"

namespace
{
    FnPluginSay s_pfnSay = nullptr;

    void Tell(const char *pszPath)
    {
        if (!s_pfnSay)
            return;
        try
        {
            s_pfnSay(YOLTSaveWaitText(YOLTPrintableText(pszPath).c_str()).c_str());
        }
        catch (const std::bad_alloc &)
        {
            // Not a reason to fail the save.
        }
    }

    void Warn(const char *pszText)
    {
        if (s_pfnSay)
            s_pfnSay(pszText);
    }
} // namespace

void YOLPluginSetSaveWaitNotice(FnPluginSay pfnSay)
{
    s_pfnSay = pfnSay;
    YOLTSetSaveWaitNotice(pfnSay ? &Tell : nullptr);
    YOLTSetSaveWarning(pfnSay ? &Warn : nullptr);
}
