// The schema tables that drive the reader: for each element name understood, the kind
// of object to create and the table that governs the element's children.
#pragma once

#include "CDAEObject.h"

// One schema row; a table ends with a row whose name is null. A null child table means
// the children are looked up in the same table.
struct SDAEDATA
{
    const char *pszName;
    EElementType eType;
    ECreationFlags eFlags;
    const SDAEDATA *psChildren;
};

namespace g_DAEData
{
    extern const SDAEDATA ColladaElement[];
    extern const SDAEDATA Asset[];
    extern const SDAEDATA LibraryNodes[];
    extern const SDAEDATA LibraryVisualScenes[];
    extern const SDAEDATA Nodes[];
    extern const SDAEDATA LibraryControllers[];
    extern const SDAEDATA LibraryAnimations[];
    extern const SDAEDATA LibraryAnimationClips[];
    extern const SDAEDATA LibraryMaterials[];
    extern const SDAEDATA LibraryLights[];
    extern const SDAEDATA LibraryImages[];
    extern const SDAEDATA LibraryGeometries[];
    extern const SDAEDATA LibraryEffects[];
    extern const SDAEDATA LibraryCameras[];
} // namespace g_DAEData

// The element name of a kind as the schema tables spell it ("float_array"), or "element" for a kind no table names.
const char *DAEElementName(EElementType eType);
