// The element objects of geometry, skins, animation, materials and effects, by kind.
#pragma once

#include "CDAEObject.h"

// A new object for the element kind; a plain element object for kinds without a class of
// their own. The parent is for kinds whose class depends on where they stand.
CDAEObject *CreateConversionElement(EElementType eType, CDAEObject *pParent);
