// GOBOShaderLibrary: the viewer's ten ready-made effect files, registered at start-up in the in-memory file
// table under their file names (copy false, size without the NUL), for the material dialogs to offer.
#pragma once

#include <cstddef>

namespace GOBOShaderLibrary
{
    // The registered file names, in registration order.
    constexpr size_t c_nFiles = 10;
    extern const char *const c_apszFileNames[c_nFiles];
}
