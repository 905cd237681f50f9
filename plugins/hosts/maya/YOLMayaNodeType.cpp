// Node types of the Maya stand-in: their names in scene files and in apiTypeStr.
#include "YOLMayaNodeType.h"

#include <cstring>
#include <string>

#include "YOLMayaApi.h"

namespace
{
    // Each row belongs to the node type whose numeric value is its index: type to name indexes the
    // table directly, name to type searches it, so row order matters as much as row content.
    struct STypeNames
    {
        const char *pszName; // in scene files; empty: not a scene node
        const char *pszApiName;
    };

    // In the order of ENodeType.
    const STypeNames kTypeNames[] = {
        {"", "kInvalid"},
        {"world", "kWorld"},
        {"transform", "kTransform"},
        {"lookAt", "kLookAt"},
        {"joint", "kJoint"},
        {"camera", "kCamera"},
        {"locator", "kLocator"},
        {"skippedShape", "kSkippedShape"},
        {"mesh", "kMesh"},
        {"nurbsCurve", "kNurbsCurve"},
        {"ambientLight", "kAmbientLight"},
        {"directionalLight", "kDirectionalLight"},
        {"pointLight", "kPointLight"},
        {"spotLight", "kSpotLight"},
        {"lambert", "kLambert"},
        {"blinn", "kBlinn"},
        {"phong", "kPhong"},
        {"file", "kFileTexture"},
        {"bump2d", "kBump"},
        {"shadingEngine", "kShadingEngine"},
        {"skinCluster", "kSkinClusterFilter"},
        {"", "kMeshVertComponent"},
    };
    // This catches a missing or surplus row, but not two swapped ones: those would still compile
    // and give both types each other's names.
    static_assert(sizeof(kTypeNames) / sizeof(kTypeNames[0]) == size_t(yolmaya::ENodeType::Count),
                  "one row per node type");

    const STypeNames &Names(yolmaya::ENodeType e)
    {
        // A negative value turns into a huge size_t, so this one comparison covers both ends of
        // the range; whatever falls outside, Count included, gets the row of Invalid.
        const size_t n = size_t(e);
        return kTypeNames[n < size_t(yolmaya::ENodeType::Count) ? n : 0];
    }
} // namespace

namespace yolmaya
{
    const char *NodeTypeName(ENodeType e)
    {
        return Names(e).pszName;
    }

    const char *NodeTypeApiName(ENodeType e)
    {
        return Names(e).pszApiName;
    }

    // Matching is exact and case-sensitive, and pszName must not be null because it goes straight
    // to strcmp.
    ENodeType NodeTypeOfName(const char *pszName)
    {
        // The mask test is what rejects "world": it matches row 1, but World is not in kNodeTypes,
        // so the search ends with Invalid and no file can create a second world.
        for (size_t n = 0; n < size_t(ENodeType::Count); ++n)
            if (*kTypeNames[n].pszName && strcmp(kTypeNames[n].pszName, pszName) == 0 && IsOf(ENodeType(n), kNodeTypes))
                return ENodeType(n);
        return ENodeType::Invalid;
    }

    // A type can match several rows, and its attributes are the union of them. Phong finds
    // "message" in the first row, "color" in the Lambert row, "reflectivity" in the next and
    // "cosPower" in its own; Blinn asked for "cosPower" gets false.
    bool HasAttribute(ENodeType eType, const std::string &sAttribute)
    {
        // The attributes the exporter's connections use, by the types that have them.
        static const struct
        {
            TypeMask nTypes;
            // Unused slots are null, hence the psz test in the loop, which must come before the
            // string comparison. A list of more than ten names does not compile.
            const char *apszAttributes[10];
        } s_aAttributes[] = {
            {kNodeTypes, {"message"}},
            {kLambertShaderTypes,
             {"color", "ambientColor", "transparency", "diffuse", "incandescence", "bumpMapping", "normalCamera",
              "outColor", "outTransparency"}},
            {kReflectShaderTypes, {"specularColor", "reflectivity"}},
            {TypeBit(ENodeType::Phong), {"cosPower"}},
            {TypeBit(ENodeType::Blinn), {"eccentricity"}},
            {TypeBit(ENodeType::FileTexture), {"fileTextureName", "outColor", "outAlpha", "outTransparency"}},
            {TypeBit(ENodeType::Bump), {"bumpValue", "outNormal"}},
            {TypeBit(ENodeType::ShadingEngine), {"surfaceShader", "displacementShader", "volumeShader"}},
        };
        for (const auto &row : s_aAttributes)
            if (IsOf(eType, row.nTypes))
                for (const char *psz : row.apszAttributes)
                    if (psz && sAttribute == psz)
                        return true;
        return false;
    }
} // namespace yolmaya
