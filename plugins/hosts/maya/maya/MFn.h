// MFn of the Maya stand-in: node types as each build of Maya numbers them (MObject::apiType). The
// numbers shift between builds; every other part of the stand-in works with the build-neutral
// yolmaya::ENodeType, and the conversions below are compiled into each plug-in build.
#pragma once

#include <maya/MTypes.h>

#include "YOLMayaNodeType.h"

#if defined(YOL_MAYA_API_VERSION)
class MFn
{
public:
    enum Type
    {
        kInvalid = 0,
        kTransform = 110,
        kLookAt = 112,
        kJoint = 121,
#if YOL_MAYA_API_VERSION < 800
        kWorld = 244,
        kCamera = 247,
        kLocator = 278,
        kSkippedShape = 287,
        kMesh = 293,
        kAmbientLight = 300,
        kDirectionalLight = 305,
        kPointLight = 306,
        kSpotLight = 307,
        kLambert = 360,
        kBlinn = 362,
        kPhong = 363,
        kFileTexture = 486,
        kSkinClusterFilter = 668,
#elif YOL_MAYA_API_VERSION < 200900
        kWorld = 245,
        kCamera = 248,
        kLocator = 279,
        kSkippedShape = 288,
        kMesh = 294,
        kAmbientLight = 301,
        kDirectionalLight = 306,
        kPointLight = 307,
        kSpotLight = 308,
        kLambert = 361,
        kBlinn = 363,
        kPhong = 364,
        kFileTexture = 487,
        kSkinClusterFilter = 670,
#else
        kWorld = 246,
        kCamera = 249,
        kLocator = 280,
        kSkippedShape = 289,
        kMesh = 295,
        kAmbientLight = 302,
        kDirectionalLight = 307,
        kPointLight = 308,
        kSpotLight = 309,
        kLambert = 362,
        kBlinn = 364,
        kPhong = 365,
        kFileTexture = 488,
        kSkinClusterFilter = 671,
#endif
        // Types only the stand-in numbers, past every number above.
        kNurbsCurve = 5001,
        kBump = 5002,
        kShadingEngine = 5003,
        kMeshVertComponent = 5004
    };
};

namespace yolmaya
{
    // The build's number of each stand-in type, in the order of ENodeType.
    const MFn::Type kApiTypes[] = {MFn::kInvalid,
                                   MFn::kWorld,
                                   MFn::kTransform,
                                   MFn::kLookAt,
                                   MFn::kJoint,
                                   MFn::kCamera,
                                   MFn::kLocator,
                                   MFn::kSkippedShape,
                                   MFn::kMesh,
                                   MFn::kNurbsCurve,
                                   MFn::kAmbientLight,
                                   MFn::kDirectionalLight,
                                   MFn::kPointLight,
                                   MFn::kSpotLight,
                                   MFn::kLambert,
                                   MFn::kBlinn,
                                   MFn::kPhong,
                                   MFn::kFileTexture,
                                   MFn::kBump,
                                   MFn::kShadingEngine,
                                   MFn::kSkinClusterFilter,
                                   MFn::kMeshVertComponent};
    static_assert(sizeof(kApiTypes) / sizeof(kApiTypes[0]) == size_t(ENodeType::Count), "one number per type");

    inline MFn::Type ApiType(ENodeType e)
    {
        return size_t(e) < size_t(ENodeType::Count) ? kApiTypes[size_t(e)] : MFn::kInvalid;
    }

    // The stand-in type of a build's number; Invalid for numbers of no type.
    inline ENodeType NodeTypeOf(MFn::Type eApi)
    {
        for (size_t n = 0; n < size_t(ENodeType::Count); ++n)
            if (kApiTypes[n] == eApi)
                return ENodeType(n);
        return ENodeType::Invalid;
    }
} // namespace yolmaya
#endif
