// CDAEObjectManager: ownership of element objects and reference lookups by id, name or sid.
#include "CDAEObjectManager.h"

#include <cassert>

// Owns the registered element objects and finds them by text. Registration files an object in the
// list of all objects and, for some kinds, also in a typed list. Search and Count turn a key into
// one list, and Indexed catches that list's text index up before they read it. Deletion walks the
// list of all objects alone, since the typed lists repeat its pointers.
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

// Differs from the filing in ListOfKey: a float array is filed in LIST_ARRAYS, yet key 44 searches
// LIST_ALL while key 100000 searches LIST_ARRAYS. A search by 44 can therefore return an object of
// another kind.
int CDAEObjectManager::ListOfLookUp(int nKey)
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
        case DAE_FLOAT_ARRAY: return LIST_ALL;
        default: return ListOfKey(nKey);
    }
}

const CDAEObjectManager::List &CDAEObjectManager::GetList(int nKey) const
{
    return m_avLists[ListOfLookUp(nKey)];
}

bool CDAEObjectManager::AddObjectPtr(CDAEObject *pObject)
{
    if (!pObject)
        return true;
    m_avLists[LIST_ALL].push_back(pObject);
    int nList = ListOfKey(pObject->GetType());
    // Without this test an object with no typed list would enter LIST_ALL twice and be deleted
    // twice.
    if (nList != LIST_ALL)
        m_avLists[nList].push_back(pObject);
    return true;
}

const CDAEObjectManager::SIndex &CDAEObjectManager::Indexed(int nList, int nText) const
{
    const List &v = m_avLists[nList];
    SIndex &index = m_aIndex[nList][nText];
    // Resumes where the last look-up stopped: with 3 objects indexed and 5 in the list, only
    // positions 3 and 4 are visited.
    for (; index.nIndexed < v.size(); ++index.nIndexed)
    {
        const CDAEObject *pObject = v[index.nIndexed];
        const char *psz = nText == TEXT_ID     ? pObject->GetID()
                          : nText == TEXT_NAME ? pObject->GetName()
                                               : pObject->GetSID();
        if (!psz)
            continue;
        // The first object with the text keeps its place.
        SPlace &place = index.places.try_emplace(std::string_view(psz), SPlace{index.nIndexed, 0}).first->second;
        // A new place starts at 0, so its first object brings the count to 1 and duplicates raise
        // it further.
        ++place.nCount;
    }
    return index;
}

namespace
{
    // The text a reference names: after one optional leading '#'.
    std::string_view Referenced(const char *pszText)
    {
        return std::string_view(*pszText == '#' ? pszText + 1 : pszText);
    }
} // namespace

CDAEObject *CDAEObjectManager::Search(const char *pszText, unsigned int nFlags, int nKey) const
{
    if (!pszText)
        return nullptr;
    const std::string_view sText = Referenced(pszText);
    const int nList = ListOfLookUp(nKey);
    // The earliest object that one of the flagged texts places: the first a scan in registration order meets.
    static const unsigned int kFlags[TEXT_COUNT] = {DAE_SEARCH_ID, DAE_SEARCH_NAME, DAE_SEARCH_SID};
    // The lowest position wins, not the order of the flags: an id match at position 5 loses to a
    // name match at position 2. The pointer stays valid across passes because each pass updates a
    // different index.
    const SPlace *pFirst = nullptr;
    for (int nText = 0; nText < TEXT_COUNT; ++nText)
    {
        if (!(nFlags & kFlags[nText]))
            continue;
        const SIndex &index = Indexed(nList, nText);
        const auto it = index.places.find(sText);
        if (it != index.places.end() && (!pFirst || it->second.nFirst < pFirst->nFirst))
            pFirst = &it->second;
    }
    return pFirst ? m_avLists[nList][pFirst->nFirst] : nullptr;
}

size_t CDAEObjectManager::Count(const char *pszText, unsigned int nFlag, int nKey) const
{
    const int nText = nFlag == DAE_SEARCH_ID ? TEXT_ID : nFlag == DAE_SEARCH_NAME ? TEXT_NAME : TEXT_SID;
    assert(nFlag == DAE_SEARCH_ID || nFlag == DAE_SEARCH_NAME || nFlag == DAE_SEARCH_SID);
    if (!pszText)
        return 0;
    const SIndex &index = Indexed(ListOfLookUp(nKey), nText);
    const auto it = index.places.find(Referenced(pszText));
    return it == index.places.end() ? 0 : it->second.nCount;
}

void CDAEObjectManager::DeleteObjectPtrs()
{
    for (CDAEObject *pObject : m_avLists[LIST_ALL])
        delete pObject;
    for (List &v : m_avLists)
        v.clear();
    // The index keys view texts of the objects just deleted. Resetting nIndexed to 0 as well lets
    // objects registered later be indexed from the start.
    for (auto &aIndex : m_aIndex)
        for (SIndex &index : aIndex)
            index = SIndex();
}
