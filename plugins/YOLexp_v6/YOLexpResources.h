// The resources of the older 3ds Max exporter YOLexp_v6, as its resource script gives them: the string
// table, the banner bitmap and the templates of the options, texture setup and help dialogs. The
// module exports them as yolwin32::kResourceTableSymbol.
#pragma once

#include "YOLWin32Resources.h"

namespace yolexp
{
    const yolwin32::SResourceTable &Resources();
} // namespace yolexp
