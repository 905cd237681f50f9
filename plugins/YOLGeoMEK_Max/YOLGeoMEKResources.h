// The resources of the 3ds Max exporter YOLGeoMEK, as its resource script gives them: the options
// dialog's template, the format menu and the list view's bitmaps. The module exports them as
// yolwin32::kResourceTableSymbol.
#pragma once

#include "YOLWin32Resources.h"

namespace yolgeomek
{
    const yolwin32::SResourceTable &Resources();
} // namespace yolgeomek
