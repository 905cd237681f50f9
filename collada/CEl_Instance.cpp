// CEl_Instance: url attribute and its resolution by id, name or sid.
#include "CEl_Instance.h"

#include "CDAEObjectManager.h"
#include "X2MStr.h"

// Keeps the url text while the document is read and turns it into an object pointer in Init, which
// can find only what the manager holds by then. The instance's own element kind selects the kind
// to look for.
bool CEl_Instance::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    if (X2MStr::icmp(pszName, "url") != 0)
        return false;
    Assign(m_sUrl, pszValue ? pszValue : "");
    return true;
}

EElementType CEl_Instance::TargetKind(EElementType eInstance)
{
    switch (eInstance)
    {
        case DAE_INSTANCE_CAMERA: return DAE_CAMERA;
        case DAE_INSTANCE_CONTROLLER: return DAE_CONTROLLER;
        case DAE_INSTANCE_GEOMETRY: return DAE_GEOMETRY;
        case DAE_INSTANCE_LIGHT: return DAE_LIGHT;
        case DAE_INSTANCE_NODE: return DAE_NODE;
        case DAE_INSTANCE_MATERIAL: return DAE_MATERIAL;
        case DAE_INSTANCE_EFFECT: return DAE_EFFECT;
        case DAE_INSTANCE_VISUAL_SCENE: return DAE_VISUAL_SCENE;
        default: return DAE_NONE;
    }
}

bool CEl_Instance::Init(CDAEObjectManager *pManager)
{
    CDAEObject::Init(pManager);
    // Clearing both results first means that a repeated Init, or one without a manager, leaves no
    // stale pointer or count.
    m_pInstance = nullptr;
    m_nIdMatches = 0;
    if (!pManager)
        return true;
    EElementType eKey = TargetKind(GetType());
    // A url that finds nothing still returns true, so callers must test GetInstance for null.
    m_pInstance = pManager->Search(GetUrl(), DAE_SEARCH_ANY, eKey);
    m_nIdMatches = pManager->CountID(GetUrl(), eKey);
    return true;
}
