// CDAEObjectManager: owner of a document's element objects, with typed lists for lookups.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "CDAEObject.h"

// Search flags: which texts of an object are compared.
enum : unsigned int
{
    DAE_SEARCH_NAME = 0x10,
    DAE_SEARCH_ID = 0x20,
    DAE_SEARCH_SID = 0x40,
    DAE_SEARCH_ANY = 0x70
};

class CDAEObjectManager
{
public:
    typedef std::vector<CDAEObject *> List;

    CDAEObjectManager() = default;
    ~CDAEObjectManager();
    CDAEObjectManager(const CDAEObjectManager &) = delete;
    CDAEObjectManager &operator=(const CDAEObjectManager &) = delete;

    // Takes ownership; null is ignored.
    bool AddObjectPtr(CDAEObject *pObject);
    // The list for a key: 2, 5, 36, 38, 52, 65, 98, 104, 99999 (sources), 100000 (arrays);
    // any other key gives all objects.
    List::const_iterator Begin(int nKey) const { return GetList(nKey).begin(); }
    List::const_iterator End(int nKey) const { return GetList(nKey).end(); }
    const List &GetList(int nKey) const;
    // The first object of the key's list, in registration order, whose id (0x20), name
    // (0x10) or sid (0x40) equals the text after one optional leading '#'. Constant time: each list's
    // texts are indexed on its first look-up, and the objects registered later as they are looked up.
    // An object's id, name and sid must not change once it is registered.
    CDAEObject *Search(const char *pszText, unsigned int nFlags, int nKey) const;
    // How many objects of the key's list have the text after one optional leading '#' as their id (0x20), name
    // (0x10) or sid (0x40), the one text nFlag names; constant time as Search.
    size_t Count(const char *pszText, unsigned int nFlag, int nKey) const;
    size_t CountID(const char *pszText, int nKey) const { return Count(pszText, DAE_SEARCH_ID, nKey); }
    void DeleteObjectPtrs();

private:
    enum
    {
        LIST_ALL,
        LIST_NODES,
        LIST_CAMERAS,
        LIST_GEOMETRIES,
        LIST_LIGHTS,
        LIST_MATERIALS,
        LIST_EFFECTS,
        LIST_VISUAL_SCENES,
        LIST_CONTROLLERS,
        LIST_SOURCES,
        LIST_ARRAYS,
        LIST_COUNT
    };
    static int ListOfKey(int nKey);
    static int ListOfLookUp(int nKey);

    // The texts an object is looked up by.
    enum
    {
        TEXT_ID,
        TEXT_NAME,
        TEXT_SID,
        TEXT_COUNT
    };
    // Where a text stands in a list: its first object's position, and how many objects have it.
    struct SPlace
    {
        size_t nFirst = 0;
        size_t nCount = 0;
    };
    // One text of the objects of one list, by value (viewing the objects' own texts), for the first nIndexed
    // objects of the list.
    struct SIndex
    {
        std::unordered_map<std::string_view, SPlace> places;
        size_t nIndexed = 0;
    };
    // The index of a list's text, brought up to the list's objects.
    const SIndex &Indexed(int nList, int nText) const;

    List m_avLists[LIST_COUNT];
    mutable SIndex m_aIndex[LIST_COUNT][TEXT_COUNT];
};
