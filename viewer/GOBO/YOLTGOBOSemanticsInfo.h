// c_psSemanticsInfo: the 64 semantics whose values the viewer can feed to shaders, with the
// descriptions shown to users.
#pragma once

#include <cstdint>

struct SYOLTSemanticInfo
{
    uint32_t nSemantic;         // the semantic's id
    const char *pszName;        // the name effect files use, without an index
    const char *pszDescription; // the GLSL type, " - " and what the value holds
};

const uint32_t c_nNumSemanticsInfo = 64;

// In id order except rows 28 to 35, which hold the ids 31 to 35 and then 28 to 30.
extern const SYOLTSemanticInfo c_psSemanticsInfo[c_nNumSemanticsInfo];
