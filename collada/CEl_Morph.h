// Morph controllers: the base mesh they start from. The model holds no morph targets, so only the base mesh is
// converted.
#pragma once

#include "CDAEObject.h"

class CEl_Geometry;

class CEl_Morph : public CDAEObject
{
public:
    CEl_Morph() : CDAEObject(DAE_MORPH) {}
    // Takes "source", the base mesh.
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    // The targets and weights are not read: every child is refused.
    bool AddChild(CDAEObject *) override { return false; }
    // Resolves the source to a geometry.
    bool Init(CDAEObjectManager *pManager) override;
    const char *GetSource() const { return Text(m_sSource); }
    // The base mesh, or null when the source names no geometry.
    CEl_Geometry *GetGeometry() const { return m_pGeometry; }

private:
    OText m_sSource;
    CEl_Geometry *m_pGeometry = nullptr;
};
