// Data sources of geometry, skins and animation: source, accessor and input, with the
// input semantic table.
#pragma once

#include <cstdint>
#include <string>

#include "CDAEObject.h"

// Input semantics; the numbers are those of the semantic table.
enum ESemantic : int
{
    SEM_NONE = 0,
    SEM_BINORMAL = 1,
    SEM_COLOR = 2,
    SEM_CONTINUITY = 3,
    SEM_IMAGE = 4,
    SEM_INPUT = 5,
    SEM_IN_TANGENT = 6,
    SEM_INTERPOLATION = 7,
    SEM_INV_BIND_MATRIX = 8,
    SEM_JOINT = 9,
    SEM_LINEAR_STEPS = 10,
    SEM_MORPH_TARGET = 11,
    SEM_MORPH_WEIGHT = 12,
    SEM_NORMAL = 13,
    SEM_OUTPUT = 14,
    SEM_OUT_TANGENT = 15,
    SEM_POSITION = 16,
    SEM_TANGENT = 17,
    SEM_TEXBINORMAL = 18,
    SEM_TEXCOORD = 19,
    SEM_TEXTANGENT = 20,
    SEM_UV = 21,
    SEM_VERTEX = 22,
    SEM_WEIGHT = 23,
    SEM_UNSUPPORTED = 24
};

struct SSemantic
{
    int nValue;
    const char *pszName;
    bool bSupported;
};

extern const SSemantic g_psSemantics[23];

class CEl_Accessor : public CDAEObject
{
public:
    CEl_Accessor() : CDAEObject(DAE_ACCESSOR) {}

    bool AddAttribute(const char *pszName, const char *pszValue) override;
    // Keeps param children only.
    bool AddChild(CDAEObject *pChild) override;
    // Resolves the array; fails without one.
    bool Init(CDAEObjectManager *pManager) override;

    // Reads up to nMax floats of element nElement; the number written (none when a count, stride or offset
    // attribute is no number).
    unsigned int GetFloat(unsigned int nElement, float *pfOut, unsigned int nMax) const;
    // Why GetFloat reads nothing for element nElement, naming the accessor's source as pszSource;
    // empty when it reads a value.
    std::string ReadFault(unsigned int nElement, const char *pszSource) const;
    // Element kind of the resolved array, 0 without one.
    int GetArrayType() const { return m_pArray ? int(m_pArray->GetType()) : 0; }
    CDAEObject *GetArray() const { return m_pArray; }
    unsigned int GetCount() const { return m_nCount; }
    // Whether the accessor gives a count; why a count, stride or offset it gives is no number (empty when each is).
    bool HasCount() const { return m_bCount; }
    const std::string &AttributeFault() const { return m_sAttributeFault; }
    unsigned int GetStride() const { return m_nStride; }
    unsigned int GetOffset() const { return m_nOffset; }
    unsigned int GetParamCount() const { return m_nParamCount; }
    unsigned int GetArrayValueCount() const { return m_nArrayValueCount; }

private:
    OText m_sSource;
    CDAEObject *m_pArray = nullptr;
    unsigned int m_nStride = 1;
    unsigned int m_nOffset = 0;
    unsigned int m_nCount = 0;
    bool m_bCount = false;
    unsigned int m_nParamCount = 0;
    unsigned int m_nArrayValueCount = 0;
    std::string m_sAttributeFault; // a count, stride or offset that is no number; the accessor then reads nothing
};

class CEl_Source : public CDAEObject
{
public:
    CEl_Source() : CDAEObject(DAE_SOURCE) {}
    // Takes any child; an accessor becomes the source's accessor.
    bool AddChild(CDAEObject *pChild) override;
    CEl_Accessor *GetAccessor() const { return m_pAccessor; }

private:
    CEl_Accessor *m_pAccessor = nullptr;
};

class CEl_Input : public CDAEObject
{
public:
    CEl_Input() : CDAEObject(DAE_INPUT) {}

    bool AddAttribute(const char *pszName, const char *pszValue) override;
    // Resolves the source id among sources and vertices.
    bool Init(CDAEObjectManager *pManager) override;

    CDAEObject *GetSource() const { return m_pSource; }
    // The resolved source as a source element, or null.
    CEl_Source *GetSourceElement() const { return DAECast<CEl_Source>(m_pSource, DAE_SOURCE); }
    // Its accessor after (re)initialising source and accessor, or null.
    CEl_Accessor *GetInitialisedAccessor(CDAEObjectManager *pManager) const;
    const char *GetSourceID() const { return Text(m_sSource); }
    int GetSemantic() const { return m_nSemantic; }
    // The semantic attribute as written, for messages ("" without one).
    const char *GetSemanticName() const { return m_sSemantic.c_str(); }
    // The set attribute; 0 without one, or when it is no whole number (named in Init).
    int GetSet() const { return m_nSet; }
    int GetOffset() const { return m_nOffset; }
    // The offset as written: true, with the value, when the attribute is missing (0) or a whole decimal integer;
    // false when it is anything else.
    bool GetOffset(int64_t &nOffset) const;
    const char *GetOffsetText() const { return m_sOffset.c_str(); }

private:
    OText m_sSource;
    CDAEObject *m_pSource = nullptr;
    int m_nSemantic = SEM_NONE;
    int m_nSet = 0;
    int m_nOffset = 0;
    std::string m_sOffset;   // the offset attribute as written
    std::string m_sSemantic; // the semantic attribute as written
    std::string m_sBadSet;   // a set attribute that is no whole number, as written
    bool m_bSetReported = false;
    bool m_bHasOffset = false;
};
