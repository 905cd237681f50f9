// The back end's platform object in the plug-ins.
#include "YOLPluginPlatform.h"

#include "windows.h"

void CPluginPlatform::ShowError(const char *pszCaption, const char *pszText)
{
    MessageBoxA(nullptr, pszText, pszCaption, MB_OK | MB_ICONERROR);
}
