// Morph controllers: the base mesh.
#include "CEl_Morph.h"

#include "CDAEObjectManager.h"
#include "CEl_Geometry.h"

// Stores the source reference as text while attributes are read; Init later resolves it to the
// base geometry through the manager's search.
bool CEl_Morph::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "source", m_sSource);
}

bool CEl_Morph::Init(CDAEObjectManager *pManager)
{
    // Cleared first, so an early return leaves null and not the result of a previous Init.
    m_pGeometry = nullptr;
    if (!CDAEObject::Init(pManager) || !m_sSource)
        return false;
    m_pGeometry =
        DAECast<CEl_Geometry>(pManager->Search(m_sSource->c_str(), DAE_SEARCH_ANY, DAE_GEOMETRY), DAE_GEOMETRY);
    return m_pGeometry != nullptr;
}
