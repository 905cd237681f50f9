// The element objects of geometry, skins, animation, materials and effects, by kind.
#include "DAEElementFactory.h"

#include "CEl_Animation.h"
#include "CEl_Geometry.h"
#include "CEl_Instance.h"
#include "CEl_Material.h"
#include "CEl_Morph.h"
#include "CEl_Param.h"
#include "CEl_Profile_GLSL.h"
#include "CEl_Skin.h"
#include "CEl_Source.h"
#include "CEl_Triangles.h"

// Maps an element kind to a newly allocated object of the class that handles it, returned through
// the CDAEObject base pointer. Kinds without a case of their own get a plain CDAEObject that
// carries the kind, so the result is never null. Nothing here keeps the pointer, so ownership
// passes to the caller, and the parent plays no part in the choice.
CDAEObject *CreateConversionElement(EElementType eType, CDAEObject * /*pParent*/)
{
    switch (eType)
    {
        case DAE_GEOMETRY: return new CEl_Geometry;
        case DAE_SOURCE: return new CEl_Source;
        case DAE_ACCESSOR: return new CEl_Accessor;
        case DAE_INPUT: return new CEl_Input;
        case DAE_TRIANGLES: return new CEl_Triangles;
        case DAE_POLYLIST: return new CEl_PolyList;
        case DAE_POLYGONS: return new CEl_Polygons;
        case DAE_CONTROLLER: return new CEl_Controller;
        case DAE_SKIN: return new CEl_Skin;
        case DAE_MORPH: return new CEl_Morph;
        case DAE_VERTEX_WEIGHTS: return new CEl_Vertex_weights;
        case DAE_LIBRARY_ANIMATIONS: return new CEl_Library_Animations;
        case DAE_ANIMATION: return new CEl_Animation;
        case DAE_CHANNEL: return new CEl_Channel;
        case DAE_ANIMATION_CLIP: return new CEl_Animation_clip;
        // The general instance class has to be told its kind, whereas the effect and material
        // instances below have classes of their own.
        case DAE_INSTANCE_ANIMATION: return new CEl_Instance(DAE_INSTANCE_ANIMATION);
        case DAE_SAMPLER: return new CEl_Sampler;
        case DAE_MATERIAL: return new CEl_Material;
        case DAE_INSTANCE_EFFECT: return new CEl_Instance_effect;
        case DAE_INSTANCE_MATERIAL: return new CEl_Instance_material;
        case DAE_BIND_VERTEX_INPUT: return new CEl_Bind_vertex_input;
        case DAE_EFFECT: return new CEl_Effect;
        case DAE_PROFILE_COMMON: return new CEl_Profile_common;
        case DAE_LAMBERT: return new CEl_Shader1;
        // Both kinds share one class, so eType is passed on to keep them apart; a DAE_BLINN
        // element gets a CEl_Shader2 built with DAE_BLINN.
        case DAE_PHONG:
        case DAE_BLINN: return new CEl_Shader2(eType);
        case DAE_AMBIENT:
        case DAE_DIFFUSE:
        case DAE_EMISSION:
        case DAE_SPECULAR:
        case DAE_REFLECTIVE:
        case DAE_TRANSPARENT: return new CCommon_Color_or_Texture_Type(eType);
        // These four share a class for a single float or a param, unlike the group above, which
        // takes a color or a texture.
        case DAE_REFLECTIVITY:
        case DAE_TRANSPARENCY:
        case DAE_INDEX_OF_REFRACTION:
        case DAE_SHININESS: return new CCommon_Float_or_Param_Type(eType);
        case DAE_TEXTURE: return new CEl_Texture;
        case DAE_NEWPARAM: return new CEl_Newparam;
        case DAE_SETPARAM: return new CEl_Setparam;
        case DAE_SAMPLER2D: return new CEl_Sampler2D;
        case DAE_SURFACE: return new CEl_Surface;
        case DAE_IMAGE: return new CEl_Image;
        case DAE_PARAM: return new CEl_Param;
        case DAE_PROFILE_GLSL: return new CEl_Profile_GLSL;
        case DAE_PASS: return new CEl_Pass;
        case DAE_SHADER: return new CEl_Shader;
        case DAE_NAME: return new CEl_Name;
        case DAE_BIND: return new CEl_Bind;
        case DAE_CODE: return new CEl_Code;
        case DAE_INCLUDE: return new CEl_Include;
        // A kind added to the enumeration without a case here still yields an object, but one with
        // only the base class's behaviour.
        default: return new CDAEObject(eType);
    }
}
