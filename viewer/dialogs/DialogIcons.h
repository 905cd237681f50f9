// The title-bar icons of the viewer's dialogs: the shell's icon set lends its array, the dialogs borrow entries.
#pragma once

#include <fx.h>

namespace DialogIcons
{
    // Entries of the title-bar icon array the dialogs show.
    enum ETitlebarIcon
    {
        eLightIcon = 0,
        eAssignMaterialIcon = 1,
        eAddMaterialIcon = 1,
        eCameraIcon = 2
    };

    // ppIcons points at the shell's array pointer, which may be null while its icon set is not built (the
    // pointer is read at each use, so a rebuilt set is followed); null forgets it. Nothing is owned.
    void SetTitlebarIcons(FXIcon **const *ppIcons);
    // Entry n of the lent array, or null while none is lent or built.
    FXIcon *TitlebarIcon(ETitlebarIcon eIcon);
}
