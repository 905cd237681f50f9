// Node types of the Maya stand-in, the same in every build. maya/MFn.h maps them to the numbers a build
// of Maya gives them (MObject::apiType); the scene, its file and the library work with these.
#pragma once

#include <cstdint>

namespace yolmaya
{
    enum class ENodeType
    {
        Invalid,
        World,
        Transform,
        LookAt,
        Joint,
        Camera,
        Locator,
        SkippedShape, // a shape type the exporter passes over without a message
        Mesh,
        NurbsCurve,
        AmbientLight,
        DirectionalLight,
        PointLight,
        SpotLight,
        Lambert,
        Blinn,
        Phong,
        FileTexture,
        Bump,
        ShadingEngine,
        SkinCluster,
        MeshVertexComponent,
        Count
    };

    typedef uint32_t TypeMask;

    constexpr TypeMask TypeBit(ENodeType e)
    {
        return TypeMask(1) << unsigned(e);
    }

    static_assert(unsigned(ENodeType::Count) <= 32, "a TypeMask holds every type");

    // Groups of types, as the function sets accept them.
    const TypeMask kTransformTypes =
        TypeBit(ENodeType::Transform) | TypeBit(ENodeType::LookAt) | TypeBit(ENodeType::Joint);
    const TypeMask kNonAmbientLightTypes =
        TypeBit(ENodeType::DirectionalLight) | TypeBit(ENodeType::PointLight) | TypeBit(ENodeType::SpotLight);
    const TypeMask kLightTypes = kNonAmbientLightTypes | TypeBit(ENodeType::AmbientLight);
    const TypeMask kShapeTypes = TypeBit(ENodeType::Camera) | TypeBit(ENodeType::Locator) |
                                 TypeBit(ENodeType::SkippedShape) | TypeBit(ENodeType::Mesh) |
                                 TypeBit(ENodeType::NurbsCurve) | kLightTypes;
    // Nodes of the DAG, the world included.
    const TypeMask kDagTypes = TypeBit(ENodeType::World) | kTransformTypes | kShapeTypes;
    const TypeMask kReflectShaderTypes = TypeBit(ENodeType::Blinn) | TypeBit(ENodeType::Phong);
    const TypeMask kLambertShaderTypes = TypeBit(ENodeType::Lambert) | kReflectShaderTypes;
    // Every type a scene node may have (the world and components are not scene nodes).
    const TypeMask kNodeTypes = kTransformTypes | kShapeTypes | kLambertShaderTypes | TypeBit(ENodeType::FileTexture) |
                                TypeBit(ENodeType::Bump) | TypeBit(ENodeType::ShadingEngine) |
                                TypeBit(ENodeType::SkinCluster);

    inline bool IsOf(ENodeType e, TypeMask nMask)
    {
        return (TypeBit(e) & nMask) != 0;
    }

    // The type's name in scene files ("transform", "pointLight", ...), and its name as
    // MObject::apiTypeStr gives it ("kTransform", ...).
    const char *NodeTypeName(ENodeType e);
    const char *NodeTypeApiName(ENodeType e);
    // The type of a scene-file name, or Invalid.
    ENodeType NodeTypeOfName(const char *pszName);
} // namespace yolmaya
