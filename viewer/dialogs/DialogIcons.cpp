// The title-bar icons of the viewer's dialogs: one borrowed pointer to the shell's array.
#include "DialogIcons.h"

namespace
{
    FXIcon **const *g_ppTitlebarIcons = nullptr;
}

void DialogIcons::SetTitlebarIcons(FXIcon **const *ppIcons)
{
    g_ppTitlebarIcons = ppIcons;
}

FXIcon *DialogIcons::TitlebarIcon(ETitlebarIcon eIcon)
{
    return g_ppTitlebarIcons && *g_ppTitlebarIcons ? (*g_ppTitlebarIcons)[eIcon] : nullptr;
}
