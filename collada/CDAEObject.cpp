// CDAEObject: the base element object with id, name, sid, text and a child list.
#include "CDAEObject.h"

#include "X2MStr.h"

// Stores the texts common to element objects and chains children through the children's own next
// links. These links own nothing: destruction only clears pointers, because the object manager
// deletes registered objects itself.
CDAEObject::~CDAEObject()
{
    m_pFirstChild = m_pLastChild = m_pNext = m_pParentElement = nullptr;
}

bool CDAEObject::Assign(OText &sTarget, const char *pszSource)
{
    if (!pszSource)
    {
        sTarget.reset();
        return false;
    }
    sTarget = std::string(pszSource);
    return true;
}

bool CDAEObject::AddAttribute(const char *pszName, const char *pszValue)
{
    OText *pTarget = nullptr;
    if (X2MStr::icmp(pszName, "id") == 0)
        pTarget = &m_sID;
    else if (X2MStr::icmp(pszName, "name") == 0)
        pTarget = &m_sName;
    else if (X2MStr::icmp(pszName, "sid") == 0)
        pTarget = &m_sSID;
    if (!pTarget)
        return false;
    // An attribute without text is present and empty.
    Assign(*pTarget, pszValue ? pszValue : "");
    return true;
}

bool CDAEObject::AddAttributeOr(const char *pszName, const char *pszValue, const char *pszKey, OText &sTarget)
{
    // The qualified call bypasses a derived override, which could otherwise call this helper again
    // without end.
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    // A matching key with a null value clears sTarget and returns false.
    return X2MStr::icmp(pszName, pszKey) == 0 && Assign(sTarget, pszValue);
}

bool CDAEObject::AddValue(const char *pszText)
{
    return Assign(m_sValue, pszText);
}

bool CDAEObject::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    // The append overwrites the child's next link, so a child can stand in one list at a time.
    DAEAppend(pChild, m_pFirstChild, m_pLastChild);
    return true;
}

bool CDAEObject::Init(CDAEObjectManager *pManager)
{
    return pManager != nullptr;
}
