// CEl_Collada: the document root with its asset, scene and library lists; also the
// asset, up_axis and scene elements it holds.
#pragma once

#include "CDAEObject.h"
#include "CDAEObjectManager.h"
#include "DAEDecimalCommas.h"

class CEl_Instance;

enum EUpAxis : int
{
    DAE_X_UP = 0,
    DAE_Y_UP = 1,
    DAE_Z_UP = 2
};

class CEl_Up_axis : public CDAEObject
{
public:
    CEl_Up_axis() : CDAEObject(DAE_UP_AXIS) {}
    explicit CEl_Up_axis(EElementType eType) : CDAEObject(eType) {}

    // "X_UP", "Y_UP" or "Z_UP" in any case; other texts are refused.
    bool AddValue(const char *pszText) override;
    int GetUpAxis() const { return m_nUpAxis; }

protected:
    int m_nUpAxis = DAE_Y_UP;
};

class CEl_Asset : public CEl_Up_axis
{
public:
    CEl_Asset() : CEl_Up_axis(DAE_ASSET) {}
    bool AddChild(CDAEObject *pChild) override;
};

class CEl_Scene : public CDAEObject
{
public:
    CEl_Scene() : CDAEObject(DAE_SCENE) {}
    bool AddChild(CDAEObject *pChild) override;
    // The visual_scene that the instance_visual_scene names, or null.
    CDAEObject *GetVisualScene() const;
    // Its instance_visual_scene, or null.
    const CEl_Instance *GetVisualSceneInstance() const { return m_pInstance; }

private:
    CEl_Instance *m_pInstance = nullptr;
};

class CEl_Collada : public CDAEObject
{
public:
    CEl_Collada() : CDAEObject(DAE_COLLADA) {}
    ~CEl_Collada() override;

    bool AddAttribute(const char *pszName, const char *pszValue) override;
    bool AddChild(CDAEObject *pChild) override;

    CEl_Asset *GetAsset() const { return m_pAsset; }
    void SetAsset(CEl_Asset *pAsset) { m_pAsset = pAsset; }
    CEl_Scene *GetScene() const { return m_pScene; }
    const char *GetVersion() const { return Text(m_sVersion); }
    // The first library element of that kind (the others follow through GetNext), or null.
    CDAEObject *GetLibrary(int nKind) const;
    int GetLibraryCount(int nKind) const;
    // The up axis of the asset, Y_UP without one.
    int GetUpAxis() const { return m_pAsset ? m_pAsset->GetUpAxis() : DAE_Y_UP; }

    bool AddObjectPtr(CDAEObject *pObject) { return m_Manager.AddObjectPtr(pObject); }
    CDAEObjectManager &GetManager() { return m_Manager; }
    // How the document writes the commas between digits of its numbers.
    CDAEDecimalCommas &GetDecimalCommas() { return m_DecimalCommas; }
    // Calls Init on every registered object in registration order.
    bool SetupReferences();
    void DeleteObjectPtrs();

private:
    struct SLibraryList
    {
        CDAEObject *pFirst = nullptr;
        CDAEObject *pLast = nullptr;
        int nCount = 0;
    };
    static int LibrarySlot(int nKind);
    enum
    {
        LIBRARY_KINDS = 11
    };

    CEl_Asset *m_pAsset = nullptr;
    CEl_Scene *m_pScene = nullptr;
    OText m_sVersion;
    SLibraryList m_asLibraries[LIBRARY_KINDS];
    CDAEObjectManager m_Manager;
    CDAEDecimalCommas m_DecimalCommas;
};
