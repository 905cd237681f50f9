// CEl_Instance: the generic instance element, resolved through its "url" after reading.
#pragma once

#include "CDAEObject.h"

class CEl_Instance : public CDAEObject
{
public:
    explicit CEl_Instance(EElementType eType) : CDAEObject(eType) {}

    bool AddAttribute(const char *pszName, const char *pszValue) override;
    // Looks the url up among the objects of the kind that the instance names.
    bool Init(CDAEObjectManager *pManager) override;

    const char *GetUrl() const { return Text(m_sUrl); }
    // The resolved object, always of the kind the instance names, or null.
    CDAEObject *GetInstance() const { return m_pInstance; }
    // How many elements of that kind have the url as their id: above 1 the document repeats the id, and the
    // first of them is the one resolved.
    size_t GetIdMatches() const { return m_nIdMatches; }
    // The element kind an instance of this kind refers to; DAE_NONE for any.
    static EElementType TargetKind(EElementType eInstance);

private:
    OText m_sUrl;
    CDAEObject *m_pInstance = nullptr;
    size_t m_nIdMatches = 0;
};
