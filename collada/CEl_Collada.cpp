// CEl_Collada: the document root, its asset, up axis and scene.
#include "CEl_Collada.h"

#include "CEl_Instance.h"
#include "X2MStr.h"

// Holds the document root and finds what a conversion starts from: the up axis, the visual scene
// and the libraries by kind. Children handed to the root are sorted into asset, scene or one of
// the chained library lists, while the manager holds the registered objects. SetupReferences runs
// Init over those objects once they are registered, and DeleteObjectPtrs empties the manager and
// the cached pointers together.
bool CEl_Up_axis::AddValue(const char *pszText)
{
    static const char *const s_apszAxes[] = {"X_UP", "Y_UP", "Z_UP"};
    for (int i = 0; i < 3; ++i)
    {
        if (X2MStr::icmp(pszText, s_apszAxes[i]) == 0)
        {
            // The position in the table is the EUpAxis value, so both must keep the same order:
            // "Z_UP" gives 2.
            m_nUpAxis = i;
            return CDAEObject::AddValue(pszText);
        }
    }
    return false;
}

bool CEl_Asset::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_UP_AXIS)
        return false;
    // The axis is copied, not looked up later, so the up_axis needs its text before it is added
    // here.
    m_nUpAxis = static_cast<CEl_Up_axis *>(pChild)->GetUpAxis();
    return CDAEObject::AddChild(pChild);
}

bool CEl_Scene::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_INSTANCE_VISUAL_SCENE)
        return false;
    m_pInstance = static_cast<CEl_Instance *>(pChild);
    return true;
}

CDAEObject *CEl_Scene::GetVisualScene() const
{
    return m_pInstance ? DAECast<CDAEObject>(m_pInstance->GetInstance(), DAE_VISUAL_SCENE) : nullptr;
}

CEl_Collada::~CEl_Collada()
{
    DeleteObjectPtrs();
}

// Gives a library kind its index in m_asLibraries. A further kind needs the next number here and a
// larger LIBRARY_KINDS, or the index runs past the array.
int CEl_Collada::LibrarySlot(int nKind)
{
    switch (nKind)
    {
        case DAE_LIBRARY_VISUAL_SCENES: return 0;
        case DAE_LIBRARY_MATERIALS: return 1;
        case DAE_LIBRARY_GEOMETRIES: return 2;
        case DAE_LIBRARY_LIGHTS: return 3;
        case DAE_LIBRARY_IMAGES: return 4;
        case DAE_LIBRARY_EFFECTS: return 5;
        case DAE_LIBRARY_CAMERAS: return 6;
        case DAE_LIBRARY_ANIMATIONS: return 7;
        case DAE_LIBRARY_CONTROLLERS: return 8;
        case DAE_LIBRARY_NODES: return 9;
        case DAE_LIBRARY_ANIMATION_CLIPS: return 10;
        default: return -1;
    }
}

bool CEl_Collada::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    if (X2MStr::icmp(pszName, "version") != 0)
        return false;
    Assign(m_sVersion, pszValue ? pszValue : "");
    return true;
}

bool CEl_Collada::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    if (pChild->GetType() == DAE_ASSET)
    {
        m_pAsset = static_cast<CEl_Asset *>(pChild);
        return true;
    }
    if (pChild->GetType() == DAE_SCENE)
    {
        m_pScene = static_cast<CEl_Scene *>(pChild);
        return true;
    }
    int nSlot = LibrarySlot(pChild->GetType());
    if (nSlot < 0)
        return false;
    SLibraryList &sList = m_asLibraries[nSlot];
    DAEAppend(pChild, sList.pFirst, sList.pLast);
    ++sList.nCount;
    return true;
}

CDAEObject *CEl_Collada::GetLibrary(int nKind) const
{
    int nSlot = LibrarySlot(nKind);
    return nSlot < 0 ? nullptr : m_asLibraries[nSlot].pFirst;
}

int CEl_Collada::GetLibraryCount(int nKind) const
{
    int nSlot = LibrarySlot(nKind);
    return nSlot < 0 ? 0 : m_asLibraries[nSlot].nCount;
}

bool CEl_Collada::SetupReferences()
{
    // Index-based: an Init never registers objects, but the list is not assumed stable.
    const CDAEObjectManager::List &vAll = m_Manager.GetList(DAE_NONE);
    // The size is read anew on each pass, so an object registered meanwhile would get its Init
    // too.
    for (size_t i = 0; i < vAll.size(); ++i)
        vAll[i]->Init(&m_Manager);
    return true;
}

void CEl_Collada::DeleteObjectPtrs()
{
    m_Manager.DeleteObjectPtrs();
    // These point to objects the manager held, so they are cleared with it; the getters then give
    // null, a count of 0 and Y_UP.
    m_pAsset = nullptr;
    m_pScene = nullptr;
    for (SLibraryList &s : m_asLibraries)
        s = SLibraryList();
}
