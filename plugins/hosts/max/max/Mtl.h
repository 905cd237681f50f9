// Stand-in of the 3ds Max SDK's materials and texture maps of the classic interface: materials with
// sub-materials and sub-texture maps, the standard material's colours, numbers and map switches, and
// the bitmap texture with its file, bitmap, texture output and UV generator. The host owns them all.
#pragma once

#include "max/Color.h"
#include "max/MaxTypes.h"

namespace yolmax
{
    class Bitmap;

    const ULONG DMTL_CLASS_ID = 0x2;    // standard material
    const ULONG MULTI_CLASS_ID = 0x200; // multi/sub-object material
    const ULONG BMTEX_CLASS_ID = 0x240; // bitmap texture

    // The standard material's map slots.
    enum : int
    {
        ID_AM = 0, // ambient
        ID_DI = 1, // diffuse
        ID_SP = 2, // specular
        ID_SH = 3, // shininess
        ID_SS = 4, // shininess strength
        ID_SI = 5, // self-illumination
        ID_OP = 6, // opacity
        ID_FI = 7, // filter colour
        ID_BU = 8, // bump
        ID_RL = 9, // reflection
        ID_RR = 10 // refraction
    };

    // A texture map's output settings.
    class TextureOutput
    {
    public:
        virtual ~TextureOutput() = default;
        virtual BOOL GetInvert() = 0;
    };

    // A texture map's UV generator: offsets, tiling and the W angle (radians) at a time.
    class StdUVGen
    {
    public:
        virtual ~StdUVGen() = default;
        virtual float GetUOffs(TimeValue t) = 0;
        virtual float GetVOffs(TimeValue t) = 0;
        virtual float GetUScl(TimeValue t) = 0;
        virtual float GetVScl(TimeValue t) = 0;
        virtual float GetWAng(TimeValue t) = 0;
    };

    class Texmap
    {
    public:
        virtual ~Texmap() = default;
        virtual Class_ID ClassID() = 0;
    };

    // A texture map of class (BMTEX_CLASS_ID, 0).
    class BitmapTex : public Texmap
    {
    public:
        virtual const TCHAR *GetMapName() = 0;
        // The loaded bitmap at time t, null when it cannot be loaded; the texture owns it.
        virtual Bitmap *GetBitmap(TimeValue t) = 0;
        virtual TextureOutput *GetTexout() = 0;
        virtual StdUVGen *GetUVGen() = 0;
    };

    class Mtl
    {
    public:
        virtual ~Mtl() = default;
        virtual Class_ID ClassID() = 0;
        virtual const TCHAR *GetName() = 0;
        // Sub-materials (a slot may be empty: null) and sub-texture maps (the standard material's map
        // slots; null where none).
        virtual int NumSubMtls() = 0;
        virtual Mtl *GetSubMtl(int i) = 0;
        virtual int NumSubTexmaps() = 0;
        virtual Texmap *GetSubTexmap(int i) = 0;
    };

    // A material of class (DMTL_CLASS_ID, 0).
    class StdMat : public Mtl
    {
    public:
        // Whether the map slot is switched on.
        virtual BOOL MapEnabled(int i) = 0;
        virtual Color GetAmbient(TimeValue t) = 0;
        virtual Color GetDiffuse(TimeValue t) = 0;
        virtual Color GetSpecular(TimeValue t) = 0;
        virtual float GetShininess(TimeValue t) = 0;
        virtual float GetShinStr(TimeValue t) = 0;
        // Transparency: 1 - opacity.
        virtual float GetXParency(TimeValue t) = 0;
        // The shading number.
        virtual int GetShading() = 0;
    };
} // namespace yolmax
