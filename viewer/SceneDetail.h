// Internals of the scene shared by its source files and its tests.
#pragma once

#include "YOLTModelMEK.h"

namespace scene_detail
{
    // Checks a model read into memory; throws std::runtime_error with the first failing check's message
    // ("Error in MEK file: Number of nodes does not match.", "Node array does not exist.", ...), repairing
    // nothing then. Otherwise sets to -1 every mesh node's material index and mesh index below -1 or past
    // its list, and every material's first texture index below -1 or past the texture list; returns true
    // when it repaired anything.
    bool ValidateModel(SMEKScene &sScene);

    // A copy of the text in the C allocator's memory, which the model frees; throws std::bad_alloc.
    char *CopyText(const char *pszText);

    // Frees the old text of a model field and stores a copy of the new one.
    void ReplaceText(char *&pszField, const char *pszText);
}
