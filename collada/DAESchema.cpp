// The schema tables of the COLLADA subset the converter reads.
#include "DAESchema.h"

// A row that creates an object of the given kind. With a null table the children are looked up
// where the row itself stands, so one flat table can serve several levels of nesting; a named
// table switches the lookup for everything below the element.
#define ROW(name, type, table)                                                                                         \
    {                                                                                                                  \
        name, type, DAE_CREATE, table                                                                                  \
    }
// A row for a wrapper that has no kind of its own. Its null child table keeps the lookup in the
// current table, so a source inside mesh finds the same row as one directly inside geometry.
#define FLAT(name)                                                                                                     \
    {                                                                                                                  \
        name, DAE_NONE, DAE_FLATTEN, nullptr                                                                           \
    }
// The null name is what stops a walk over a table, as in DAEElementName; a table without this row
// would be read past its end. New rows therefore go above it.
#define END                                                                                                            \
    {                                                                                                                  \
        nullptr, DAE_NONE, DAE_CREATE, nullptr                                                                         \
    }

namespace g_DAEData
{
    // The starting table, for the children of the document element. Each library row switches to
    // its own table, while scene has none, so the instance_visual_scene inside it is found by the
    // last row here. The tables named here are defined further down and are known at this point
    // through the extern declarations in the header.
    const SDAEDATA ColladaElement[] = {
        ROW("asset", DAE_ASSET, Asset),
        ROW("library_cameras", DAE_LIBRARY_CAMERAS, LibraryCameras),
        ROW("library_effects", DAE_LIBRARY_EFFECTS, LibraryEffects),
        ROW("library_geometries", DAE_LIBRARY_GEOMETRIES, LibraryGeometries),
        ROW("library_images", DAE_LIBRARY_IMAGES, LibraryImages),
        ROW("library_lights", DAE_LIBRARY_LIGHTS, LibraryLights),
        ROW("library_materials", DAE_LIBRARY_MATERIALS, LibraryMaterials),
        ROW("library_visual_scenes", DAE_LIBRARY_VISUAL_SCENES, LibraryVisualScenes),
        ROW("library_animations", DAE_LIBRARY_ANIMATIONS, LibraryAnimations),
        ROW("library_animation_clips", DAE_LIBRARY_ANIMATION_CLIPS, LibraryAnimationClips),
        ROW("library_controllers", DAE_LIBRARY_CONTROLLERS, LibraryControllers),
        ROW("library_nodes", DAE_LIBRARY_NODES, LibraryNodes),
        ROW("scene", DAE_SCENE, nullptr),
        ROW("instance_visual_scene", DAE_INSTANCE_VISUAL_SCENE, nullptr),
        END,
    };

    // Only up_axis has a row; other content of asset, such as unit, gets no kind from this table.
    const SDAEDATA Asset[] = {
        ROW("up_axis", DAE_UP_AXIS, nullptr),
        END,
    };

    // A single row is enough, since the node row hands everything below it to the Nodes table.
    const SDAEDATA LibraryNodes[] = {
        ROW("node", DAE_NODE, Nodes),
        END,
    };

    // The path library_visual_scenes, visual_scene, node, translate is looked up in
    // ColladaElement, then twice here, then in Nodes: visual_scene has a null table and stays
    // here, and the node row makes the switch.
    const SDAEDATA LibraryVisualScenes[] = {
        ROW("visual_scene", DAE_VISUAL_SCENE, nullptr),
        ROW("node", DAE_NODE, Nodes),
        END,
    };

    // Shared by library_nodes and library_visual_scenes, so a row added here takes effect in both.
    // The node row has a null table, which lets nodes nest to any depth. bind_material and
    // technique_common are flattened, so an instance_material inside them is still found in this
    // table.
    const SDAEDATA Nodes[] = {
        ROW("node", DAE_NODE, nullptr),
        ROW("rotate", DAE_ROTATE, nullptr),
        ROW("translate", DAE_TRANSLATE, nullptr),
        ROW("scale", DAE_SCALE, nullptr),
        ROW("matrix", DAE_MATRIX, nullptr),
        ROW("lookat", DAE_LOOKAT, nullptr),
        ROW("skew", DAE_SKEW, nullptr),
        ROW("instance_geometry", DAE_INSTANCE_GEOMETRY, nullptr),
        ROW("instance_camera", DAE_INSTANCE_CAMERA, nullptr),
        ROW("instance_light", DAE_INSTANCE_LIGHT, nullptr),
        ROW("instance_material", DAE_INSTANCE_MATERIAL, nullptr),
        ROW("instance_controller", DAE_INSTANCE_CONTROLLER, nullptr),
        ROW("instance_node", DAE_INSTANCE_NODE, nullptr),
        ROW("skeleton", DAE_SKELETON, nullptr),
        ROW("bind_vertex_input", DAE_BIND_VERTEX_INPUT, nullptr),
        FLAT("bind_material"),
        FLAT("technique_common"),
        END,
    };

    // The rows cover all levels of a skin or morph, from controller down to float_array, because
    // none of them names another table. Of the two parts that hold inputs, joints is flattened
    // while vertex_weights has a kind of its own. The spelling here, such as name_array for
    // COLLADA's Name_array, is also what messages show.
    const SDAEDATA LibraryControllers[] = {
        ROW("controller", DAE_CONTROLLER, nullptr),
        ROW("source", DAE_SOURCE, nullptr),
        ROW("accessor", DAE_ACCESSOR, nullptr),
        FLAT("technique_common"),
        ROW("input", DAE_INPUT, nullptr),
        FLAT("joints"),
        ROW("vertex_weights", DAE_VERTEX_WEIGHTS, nullptr),
        ROW("vcount", DAE_VCOUNT, nullptr),
        ROW("v", DAE_V, nullptr),
        ROW("param", DAE_PARAM, nullptr),
        ROW("float_array", DAE_FLOAT_ARRAY, nullptr),
        ROW("name_array", DAE_NAME_ARRAY, nullptr),
        ROW("idref_array", DAE_IDREF_ARRAY, nullptr),
        ROW("skin", DAE_SKIN, nullptr),
        ROW("morph", DAE_MORPH, nullptr),
        ROW("bind_shape_matrix", DAE_BIND_SHAPE_MATRIX, nullptr),
        END,
    };

    // Since animation has a null table, an animation inside an animation finds its row here again.
    // The source, accessor, param and array rows repeat those of LibraryControllers with the same
    // kinds; each table has to list them because a lookup does not go on to another table.
    const SDAEDATA LibraryAnimations[] = {
        ROW("animation", DAE_ANIMATION, nullptr),
        ROW("source", DAE_SOURCE, nullptr),
        ROW("accessor", DAE_ACCESSOR, nullptr),
        FLAT("technique_common"),
        ROW("param", DAE_PARAM, nullptr),
        ROW("float_array", DAE_FLOAT_ARRAY, nullptr),
        ROW("name_array", DAE_NAME_ARRAY, nullptr),
        ROW("channel", DAE_CHANNEL, nullptr),
        ROW("sampler", DAE_SAMPLER, nullptr),
        ROW("input", DAE_INPUT, nullptr),
        END,
    };

    // An instance_animation inside animation_clip is found here through the null table of the
    // clip's row.
    const SDAEDATA LibraryAnimationClips[] = {
        ROW("animation_clip", DAE_ANIMATION_CLIP, nullptr),
        ROW("instance_animation", DAE_INSTANCE_ANIMATION, nullptr),
        END,
    };

    // Besides the material and its effect reference, this lists the value types that a setparam
    // can hold. For example material, instance_effect, setparam and float3 are four nested
    // elements that all find their rows here. The value rows are repeated in LibraryEffects for
    // newparam, so a type added to one table is not known to the other.
    const SDAEDATA LibraryMaterials[] = {
        ROW("material", DAE_MATERIAL, nullptr),
        ROW("instance_effect", DAE_INSTANCE_EFFECT, nullptr),
        ROW("setparam", DAE_SETPARAM, nullptr),
        ROW("semantic", DAE_SEMANTIC, nullptr),
        ROW("bool", DAE_BOOL, nullptr),
        ROW("bool2", DAE_BOOL2, nullptr),
        ROW("bool3", DAE_BOOL3, nullptr),
        ROW("bool4", DAE_BOOL4, nullptr),
        ROW("int", DAE_INT, nullptr),
        ROW("int2", DAE_INT2, nullptr),
        ROW("int3", DAE_INT3, nullptr),
        ROW("int4", DAE_INT4, nullptr),
        ROW("float", DAE_FLOAT, nullptr),
        ROW("float2", DAE_FLOAT2, nullptr),
        ROW("float3", DAE_FLOAT3, nullptr),
        ROW("float4", DAE_FLOAT4, nullptr),
        ROW("float2x2", DAE_FLOAT2X2, nullptr),
        ROW("float3x3", DAE_FLOAT3X3, nullptr),
        ROW("float4x4", DAE_FLOAT4X4, nullptr),
        ROW("sampler2D", DAE_SAMPLER2D, nullptr),
        ROW("init_from", DAE_INIT_FROM, nullptr),
        ROW("wrap_s", DAE_WRAP_S, nullptr),
        ROW("wrap_t", DAE_WRAP_T, nullptr),
        ROW("minfilter", DAE_MINFILTER, nullptr),
        ROW("magfilter", DAE_MAGFILTER, nullptr),
        ROW("mipfilter", DAE_MIPFILTER, nullptr),
        ROW("surface", DAE_SURFACE, nullptr),
        END,
    };

    // The ambient row here is a type of light, yet it has the same kind, DAE_AMBIENT, as the
    // ambient colour of a material in LibraryEffects. The kind alone does not tell them apart; the
    // parent elements do. color and the attenuation rows are found at any depth below light.
    const SDAEDATA LibraryLights[] = {
        ROW("light", DAE_LIGHT, nullptr),
        ROW("directional", DAE_DIRECTIONAL, nullptr),
        ROW("point", DAE_POINT, nullptr),
        ROW("spot", DAE_SPOT, nullptr),
        ROW("color", DAE_COLOR, nullptr),
        ROW("ambient", DAE_AMBIENT, nullptr),
        ROW("constant_attenuation", DAE_CONSTANT_ATTENUATION, nullptr),
        ROW("linear_attenuation", DAE_LINEAR_ATTENUATION, nullptr),
        ROW("quadratic_attenuation", DAE_QUADRATIC_ATTENUATION, nullptr),
        ROW("falloff_angle", DAE_FALLOFF_ANGLE, nullptr),
        ROW("falloff_exponent", DAE_FALLOFF_EXPONENT, nullptr),
        FLAT("technique_common"),
        END,
    };

    // init_from has the same kind here as in LibraryMaterials and LibraryEffects, so only its
    // parent tells an image's file from a surface's or sampler's reference.
    const SDAEDATA LibraryImages[] = {
        ROW("init_from", DAE_INIT_FROM, nullptr),
        ROW("image", DAE_IMAGE, nullptr),
        END,
    };

    // The content of elements that are only noted, not read.
    const SDAEDATA Skipped[] = {
        END,
    };

    // The rows with the Skipped table get an object, but their children are looked up in an empty
    // table. With a null table instead, a p inside lines or ph would match the p row below and be
    // taken for the indexes of a primitive that is read. Skipped is not declared in the header, so
    // it has to be defined above this table.
    const SDAEDATA LibraryGeometries[] = {
        ROW("geometry", DAE_GEOMETRY, nullptr),
        ROW("source", DAE_SOURCE, nullptr),
        ROW("accessor", DAE_ACCESSOR, nullptr),
        ROW("float_array", DAE_FLOAT_ARRAY, nullptr),
        ROW("param", DAE_PARAM, nullptr),
        ROW("vertices", DAE_VERTICES, nullptr),
        ROW("input", DAE_INPUT, nullptr),
        ROW("triangles", DAE_TRIANGLES, nullptr),
        ROW("polylist", DAE_POLYLIST, nullptr),
        ROW("p", DAE_P, nullptr),
        ROW("vcount", DAE_VCOUNT, nullptr),
        ROW("polygons", DAE_POLYGONS, nullptr),
        ROW("lines", DAE_LINES, Skipped),
        ROW("linestrips", DAE_LINESTRIPS, Skipped),
        ROW("trifans", DAE_TRIFANS, Skipped),
        ROW("tristrips", DAE_TRISTRIPS, Skipped),
        ROW("ph", DAE_PH, Skipped),
        FLAT("mesh"),
        FLAT("technique_common"),
        END,
    };

    // texture, ambient and float appear twice; the first row wins.
    const SDAEDATA LibraryEffects[] = {
        ROW("effect", DAE_EFFECT, nullptr),
        ROW("color", DAE_COLOR, nullptr),
        ROW("source", DAE_EFFECT_SOURCE, nullptr),
        ROW("profile_common", DAE_PROFILE_COMMON, nullptr),
        ROW("newparam", DAE_NEWPARAM, nullptr),
        ROW("sampler2D", DAE_SAMPLER2D, nullptr),
        ROW("init_from", DAE_INIT_FROM, nullptr),
        ROW("wrap_s", DAE_WRAP_S, nullptr),
        ROW("wrap_t", DAE_WRAP_T, nullptr),
        ROW("minfilter", DAE_MINFILTER, nullptr),
        ROW("magfilter", DAE_MAGFILTER, nullptr),
        ROW("mipfilter", DAE_MIPFILTER, nullptr),
        ROW("surface", DAE_SURFACE, nullptr),
        ROW("diffuse", DAE_DIFFUSE, nullptr),
        ROW("blinn", DAE_BLINN, nullptr),
        ROW("lambert", DAE_LAMBERT, nullptr),
        ROW("phong", DAE_PHONG, nullptr),
        ROW("texture", DAE_TEXTURE, nullptr),
        ROW("ambient", DAE_AMBIENT, nullptr),
        ROW("specular", DAE_SPECULAR, nullptr),
        ROW("emission", DAE_EMISSION, nullptr),
        ROW("reflective", DAE_REFLECTIVE, nullptr),
        ROW("transparent", DAE_TRANSPARENT, nullptr),
        ROW("texture", DAE_TEXTURE, nullptr),
        ROW("ambient", DAE_AMBIENT, nullptr),
        ROW("float", DAE_FLOAT, nullptr),
        ROW("reflectivity", DAE_REFLECTIVITY, nullptr),
        ROW("transparency", DAE_TRANSPARENCY, nullptr),
        ROW("index_of_refraction", DAE_INDEX_OF_REFRACTION, nullptr),
        ROW("shininess", DAE_SHININESS, nullptr),
        ROW("profile_glsl", DAE_PROFILE_GLSL, nullptr),
        ROW("semantic", DAE_SEMANTIC, nullptr),
        ROW("bool", DAE_BOOL, nullptr),
        ROW("bool2", DAE_BOOL2, nullptr),
        ROW("bool3", DAE_BOOL3, nullptr),
        ROW("bool4", DAE_BOOL4, nullptr),
        ROW("int", DAE_INT, nullptr),
        ROW("int2", DAE_INT2, nullptr),
        ROW("int3", DAE_INT3, nullptr),
        ROW("int4", DAE_INT4, nullptr),
        ROW("float", DAE_FLOAT, nullptr),
        ROW("float2", DAE_FLOAT2, nullptr),
        ROW("float3", DAE_FLOAT3, nullptr),
        ROW("float4", DAE_FLOAT4, nullptr),
        ROW("float2x2", DAE_FLOAT2X2, nullptr),
        ROW("float3x3", DAE_FLOAT3X3, nullptr),
        ROW("float4x4", DAE_FLOAT4X4, nullptr),
        ROW("code", DAE_CODE, nullptr),
        ROW("pass", DAE_PASS, nullptr),
        ROW("shader", DAE_SHADER, nullptr),
        ROW("name", DAE_NAME, nullptr),
        ROW("bind", DAE_BIND, nullptr),
        ROW("param", DAE_PARAM, nullptr),
        ROW("include", DAE_INCLUDE, nullptr),
        FLAT("technique"),
        END,
    };

    // The path camera, optics, technique_common, perspective, xfov stays in this table throughout,
    // and only camera, perspective and xfov have kinds. extra and technique are flattened as well,
    // so a target placed inside them is found too.
    const SDAEDATA LibraryCameras[] = {
        ROW("camera", DAE_CAMERA, nullptr),
        ROW("perspective", DAE_PERSPECTIVE, nullptr),
        ROW("xfov", DAE_XFOV, nullptr),
        ROW("yfov", DAE_YFOV, nullptr),
        ROW("aspect_ratio", DAE_ASPECT_RATIO, nullptr),
        ROW("znear", DAE_ZNEAR, nullptr),
        ROW("zfar", DAE_ZFAR, nullptr),
        ROW("target", DAE_TARGET, nullptr),
        FLAT("extra"),
        FLAT("technique"),
        FLAT("optics"),
        FLAT("technique_common"),
        END,
    };
} // namespace g_DAEData

// Searches by kind, the reverse of the reader's lookup by name. Two kinds can share a name:
// DAE_SOURCE and DAE_EFFECT_SOURCE both give "source".
const char *DAEElementName(EElementType eType)
{
    using namespace g_DAEData;
    // Skipped is absent because it has no rows. A new table has to be added here, or kinds that
    // occur only in it are described as "element".
    const SDAEDATA *const apsTables[] = {ColladaElement,
                                         Asset,
                                         LibraryNodes,
                                         LibraryVisualScenes,
                                         Nodes,
                                         LibraryControllers,
                                         LibraryAnimations,
                                         LibraryAnimationClips,
                                         LibraryMaterials,
                                         LibraryLights,
                                         LibraryImages,
                                         LibraryGeometries,
                                         LibraryEffects,
                                         LibraryCameras};
    // The first match wins, which does no harm where a kind has several rows, since they spell it
    // alike. The flag test passes over flattened rows; without it DAE_NONE would come back as the
    // first wrapper's name, "technique_common".
    for (const SDAEDATA *psTable : apsTables)
        for (const SDAEDATA *p = psTable; p->pszName; ++p)
            if (p->eType == eType && p->eFlags == DAE_CREATE)
                return p->pszName;
    // Reached for the document element too, since DAE_COLLADA has no row in any table.
    return "element";
}
