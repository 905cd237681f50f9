// CDAEObjectManager: ownership of element objects and reference lookups by id, name or sid.
#include "CDAEObjectManager.h"

#include "X2MStr.h"

CDAEObjectManager::~CDAEObjectManager()
{
    DeleteObjectPtrs();
}

int CDAEObjectManager::ListOfKey(int nKey)
{
    switch (nKey)
    {
        case DAE_NODE: return LIST_NODES;
        case DAE_CAMERA: return LIST_CAMERAS;
        case DAE_GEOMETRY: return LIST_GEOMETRIES;
        case DAE_LIGHT: return LIST_LIGHTS;
        case DAE_MATERIAL: return LIST_MATERIALS;
        case DAE_EFFECT: return LIST_EFFECTS;
        case DAE_VISUAL_SCENE: return LIST_VISUAL_SCENES;
        case DAE_CONTROLLER: return LIST_CONTROLLERS;
        case DAE_KEY_SOURCES:
        case DAE_SOURCE:
        case DAE_VERTICES: return LIST_SOURCES;
        case DAE_KEY_ARRAYS:
        case DAE_IDREF_ARRAY:
        case DAE_NAME_ARRAY:
        case DAE_BOOL_ARRAY:
        case DAE_INT_ARRAY:
        case DAE_FLOAT_ARRAY: return LIST_ARRAYS;
        default: return LIST_ALL;
    }
}

const CDAEObjectManager::List &CDAEObjectManager::GetList(int nKey) const
{
    // The element kinds 39, 47 and 40 to 44 are not keys: they look in all objects.
    switch (nKey)
    {
        case DAE_SOURCE:
        case DAE_VERTICES:
        case DAE_IDREF_ARRAY:
        case DAE_NAME_ARRAY:
        case DAE_BOOL_ARRAY:
        case DAE_INT_ARRAY:
        case DAE_FLOAT_ARRAY: return m_avLists[LIST_ALL];
        default: return m_avLists[ListOfKey(nKey)];
    }
}

bool CDAEObjectManager::AddObjectPtr(CDAEObject *pObject)
{
    if (!pObject)
        return true;
    m_avLists[LIST_ALL].push_back(pObject);
    int nList = ListOfKey(pObject->GetType());
    if (nList != LIST_ALL)
        m_avLists[nList].push_back(pObject);
    return true;
}

CDAEObject *CDAEObjectManager::Search(const char *pszText, unsigned int nFlags, int nKey) const
{
    if (!pszText)
        return nullptr;
    if (*pszText == '#')
        ++pszText;
    for (CDAEObject *pObject : GetList(nKey))
    {
        if ((nFlags & DAE_SEARCH_ID) && pObject->GetID() && X2MStr::cmp(pObject->GetID(), pszText) == 0)
            return pObject;
        if ((nFlags & DAE_SEARCH_NAME) && pObject->GetName() && X2MStr::cmp(pObject->GetName(), pszText) == 0)
            return pObject;
        if ((nFlags & DAE_SEARCH_SID) && pObject->GetSID() && X2MStr::cmp(pObject->GetSID(), pszText) == 0)
            return pObject;
    }
    return nullptr;
}

size_t CDAEObjectManager::CountID(const char *pszText, int nKey) const
{
    if (!pszText)
        return 0;
    if (*pszText == '#')
        ++pszText;
    size_t n = 0;
    for (const CDAEObject *pObject : GetList(nKey))
        if (pObject->GetID() && X2MStr::cmp(pObject->GetID(), pszText) == 0)
            ++n;
    return n;
}

void CDAEObjectManager::DeleteObjectPtrs()
{
    for (CDAEObject *pObject : m_avLists[LIST_ALL])
        delete pObject;
    for (List &v : m_avLists)
        v.clear();
}
