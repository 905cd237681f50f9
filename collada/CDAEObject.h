// CDAEObject: base of every COLLADA element object, with the element kinds.
#pragma once

#include <optional>
#include <string>

// Element kinds; the numbers are fixed by the schema tables.
enum EElementType : int
{
    DAE_NONE = 0,
    DAE_COLLADA = 1,
    DAE_VISUAL_SCENE = 2,
    DAE_ASSET = 3,
    DAE_UP_AXIS = 4,
    DAE_NODE = 5,
    DAE_ROTATE = 6,
    DAE_TRANSLATE = 7,
    DAE_SCALE = 8,
    DAE_MATRIX = 9,
    DAE_LOOKAT = 10,
    DAE_SKEW = 11,
    DAE_INSTANCE_CAMERA = 12,
    DAE_INSTANCE_CONTROLLER = 13,
    DAE_INSTANCE_GEOMETRY = 14,
    DAE_INSTANCE_LIGHT = 15,
    DAE_INSTANCE_NODE = 16,
    DAE_INSTANCE_MATERIAL = 17,
    DAE_INSTANCE_EFFECT = 18,
    DAE_LIBRARY_ANIMATIONS = 19,
    DAE_LIBRARY_CAMERAS = 21,
    DAE_LIBRARY_CONTROLLERS = 22,
    DAE_LIBRARY_EFFECTS = 23,
    DAE_LIBRARY_GEOMETRIES = 25,
    DAE_LIBRARY_IMAGES = 26,
    DAE_LIBRARY_LIGHTS = 27,
    DAE_LIBRARY_MATERIALS = 28,
    DAE_LIBRARY_NODES = 29,
    DAE_LIBRARY_VISUAL_SCENES = 33,
    DAE_SCENE = 34,
    DAE_MATERIAL = 36,
    DAE_GEOMETRY = 38,
    DAE_SOURCE = 39,
    DAE_IDREF_ARRAY = 40,
    DAE_NAME_ARRAY = 41,
    DAE_BOOL_ARRAY = 42,
    DAE_INT_ARRAY = 43,
    DAE_FLOAT_ARRAY = 44,
    DAE_ACCESSOR = 45,
    DAE_PARAM = 46,
    DAE_VERTICES = 47,
    DAE_INPUT = 48,
    DAE_TRIANGLES = 49,
    DAE_P = 50,
    DAE_INSTANCE_VISUAL_SCENE = 51,
    DAE_LIGHT = 52,
    DAE_AMBIENT = 53,
    DAE_DIRECTIONAL = 54,
    DAE_POINT = 55,
    DAE_SPOT = 56,
    DAE_CONSTANT_ATTENUATION = 57,
    DAE_LINEAR_ATTENUATION = 58,
    DAE_QUADRATIC_ATTENUATION = 59,
    DAE_FALLOFF_ANGLE = 60,
    DAE_FALLOFF_EXPONENT = 61,
    DAE_COLOR = 62,
    DAE_IMAGE = 63,
    DAE_INIT_FROM = 64,
    DAE_EFFECT = 65,
    DAE_PROFILE_COMMON = 66,
    DAE_SAMPLER2D = 68,
    DAE_EFFECT_SOURCE = 69,
    DAE_WRAP_S = 70,
    DAE_WRAP_T = 71,
    DAE_MINFILTER = 72,
    DAE_MAGFILTER = 73,
    DAE_MIPFILTER = 74,
    DAE_SURFACE = 75,
    DAE_LAMBERT = 76,
    DAE_PHONG = 77,
    DAE_BLINN = 78,
    DAE_TEXTURE = 79,
    DAE_DIFFUSE = 80,
    DAE_EMISSION = 81,
    DAE_SPECULAR = 82,
    DAE_REFLECTIVE = 83,
    DAE_TRANSPARENT = 84,
    DAE_FLOAT = 85,
    DAE_REFLECTIVITY = 86,
    DAE_TRANSPARENCY = 87,
    DAE_INDEX_OF_REFRACTION = 88,
    DAE_SHININESS = 89,
    DAE_NEWPARAM = 90,
    DAE_PERSPECTIVE = 91,
    DAE_YFOV = 93,
    DAE_XFOV = 94,
    DAE_ASPECT_RATIO = 95,
    DAE_ZNEAR = 96,
    DAE_ZFAR = 97,
    DAE_CAMERA = 98,
    DAE_POLYLIST = 99,
    DAE_VCOUNT = 100,
    DAE_ANIMATION = 101,
    DAE_CHANNEL = 102,
    DAE_SAMPLER = 103,
    DAE_CONTROLLER = 104,
    DAE_SKELETON = 105,
    DAE_SKIN = 106,
    DAE_BIND_SHAPE_MATRIX = 107,
    DAE_VERTEX_WEIGHTS = 108,
    DAE_V = 109,
    DAE_TARGET = 110,
    DAE_PROFILE_GLSL = 111,
    DAE_SEMANTIC = 112,
    DAE_BOOL = 113,
    DAE_BOOL2 = 114,
    DAE_BOOL3 = 115,
    DAE_BOOL4 = 116,
    DAE_INT = 117,
    DAE_INT2 = 118,
    DAE_INT3 = 119,
    DAE_INT4 = 120,
    DAE_FLOAT2 = 121,
    DAE_FLOAT3 = 122,
    DAE_FLOAT4 = 123,
    DAE_FLOAT2X2 = 124,
    DAE_FLOAT3X3 = 125,
    DAE_FLOAT4X4 = 126,
    DAE_CODE = 127,
    DAE_PASS = 128,
    DAE_SHADER = 129,
    DAE_NAME = 130,
    DAE_BIND = 131,
    DAE_BIND_VERTEX_INPUT = 132,
    DAE_INCLUDE = 133,
    DAE_SETPARAM = 134,
    DAE_POLYGONS = 135,
    // Primitive kinds the converter does not convert; read only to be reported.
    DAE_LINES = 136,
    DAE_LINESTRIPS = 137,
    DAE_TRIFANS = 138,
    DAE_TRISTRIPS = 139,
    // A polygon with holes inside polygons, which the converter does not convert.
    DAE_PH = 140,
    DAE_LIBRARY_ANIMATION_CLIPS = 141,
    DAE_ANIMATION_CLIP = 142,
    DAE_INSTANCE_ANIMATION = 143,
    // A morph controller: its base mesh is converted, its targets are not.
    DAE_MORPH = 144,
    // Lookup keys of the object manager, not element kinds.
    DAE_KEY_SOURCES = 99999,
    DAE_KEY_ARRAYS = 100000
};

// 0 creates an object; 2 creates none and hands the children to the element's parent.
enum ECreationFlags : int
{
    DAE_CREATE = 0,
    DAE_FLATTEN = 2
};

class CDAEObjectManager;

class CDAEObject
{
public:
    CDAEObject() = default;
    explicit CDAEObject(EElementType eType) : m_eType(eType) {}
    virtual ~CDAEObject();

    CDAEObject(const CDAEObject &) = delete;
    CDAEObject &operator=(const CDAEObject &) = delete;

    // Takes "id", "name" and "sid" (any case); false for other attributes.
    virtual bool AddAttribute(const char *pszName, const char *pszValue);
    // Keeps a copy of the element's text; false for null.
    virtual bool AddValue(const char *pszText);
    // Appends to the child list; false for null. False makes the reader drop the child.
    virtual bool AddChild(CDAEObject *pChild);
    virtual const char *GetName() const { return Text(m_sName); }
    virtual const char *GetID() const { return Text(m_sID); }
    virtual const char *GetSID() const { return Text(m_sSID); }
    virtual const char *GetValue() const { return Text(m_sValue); }
    // Resolves references once the whole document is read.
    virtual bool Init(CDAEObjectManager *pManager);

    EElementType GetType() const { return m_eType; }
    // The element this one was read inside (its nearest enclosing element that has an object), for messages;
    // null for the root and for objects made outside the reader. Not owned.
    CDAEObject *GetParentElement() const { return m_pParentElement; }
    void SetParentElement(CDAEObject *pParent) { m_pParentElement = pParent; }
    CDAEObject *GetFirstChild() const { return m_pFirstChild; }
    CDAEObject *GetNext() const { return m_pNext; }
    void SetNext(CDAEObject *pNext) { m_pNext = pNext; }

protected:
    // An owned text that may be absent; an empty attribute is present and empty.
    typedef std::optional<std::string> OText;
    static const char *Text(const OText &s) { return s ? s->c_str() : nullptr; }
    static bool Assign(OText &sTarget, const char *pszSource);
    // The base attributes, else the one attribute pszKey (any case) into sTarget.
    bool AddAttributeOr(const char *pszName, const char *pszValue, const char *pszKey, OText &sTarget);

    CDAEObject *m_pFirstChild = nullptr;
    CDAEObject *m_pLastChild = nullptr;
    CDAEObject *m_pNext = nullptr;
    CDAEObject *m_pParentElement = nullptr;
    EElementType m_eType = DAE_NONE;
    OText m_sID;
    OText m_sName;
    OText m_sSID;
    OText m_sValue;
};

// The object as class T when it is of kind eType, else null: every reference is checked
// for its element kind before it is used.
template<typename T>
T *DAECast(CDAEObject *pObject, EElementType eType)
{
    return (pObject && pObject->GetType() == eType) ? static_cast<T *>(pObject) : nullptr;
}

// Appends pItem to the list pFirst .. pLast chained through the link that pfnSetNext sets.
template<typename T, typename TLink>
void DAEAppend(T *pItem, T *&pFirst, T *&pLast, void (TLink::*pfnSetNext)(TLink *))
{
    (pItem->*pfnSetNext)(nullptr);
    if (pLast)
        (pLast->*pfnSetNext)(pItem);
    else
        pFirst = pItem;
    pLast = pItem;
}

// The same through the next-sibling links.
template<typename T>
void DAEAppend(T *pItem, T *&pFirst, T *&pLast)
{
    DAEAppend(pItem, pFirst, pLast, &T::SetNext);
}
