// The element objects of geometry, skins, animation, materials and effects, by kind.
#ifndef DAEELEMENTFACTORY_H
#define DAEELEMENTFACTORY_H

#include "CDAEObject.h"

// A new object for the element kind under the parent; a plain element object for kinds
// without a class of their own.
CDAEObject *CreateConversionElement(EElementType eType, CDAEObject *pParent);

#endif // DAEELEMENTFACTORY_H
