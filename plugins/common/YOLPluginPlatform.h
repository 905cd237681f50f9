// The back end's platform object in the plug-ins: failures shown in an error box (MessageBoxA, with the
// back end's caption), faces ordered by the tools library's vertex-cache sort and vertices by first use,
// so that the triangle order "D3DX" (eTriSort 2) and "Sort vertices" (bSortVtx) take effect.
#pragma once

#include "YOLExportPlatform.h"

class CPluginPlatform : public CExportPlatformStandIn
{
public:
    void ShowError(const char *pszCaption, const char *pszText) override;
};
