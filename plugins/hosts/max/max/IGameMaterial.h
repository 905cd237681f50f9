// Stand-in of the 3ds Max SDK's IGame materials and texture maps.
#pragma once

#include "max/IGame.h"

namespace yolmax
{
    class IGameTextureMap
    {
    public:
        virtual ~IGameTextureMap() = default;
        // Whether the host can convert the map (a bitmap texture).
        virtual bool IsEntitySupported() = 0;
        // The material's standard slot the map is in (0 ambient, 1 diffuse, 2 specular, 3 shininess,
        // 4 shininess strength, 5 self-illumination, 6 opacity, 7 filter colour, 8 bump,
        // 9 reflection, 10 refraction, 11 displacement), -1 for none.
        virtual int GetStdMapSlot() = 0;
        virtual const TCHAR *GetBitmapFileName() = 0;
    };

    class IGameMaterial
    {
    public:
        virtual ~IGameMaterial() = default;
        virtual const TCHAR *GetMaterialName() = 0;
        virtual bool IsMultiType() = 0;
        virtual int GetSubMaterialCount() = 0;
        virtual IGameMaterial *GetSubMaterial(int nIndex) = 0;
        // Colour (Point3) and number (float) properties; null when the material has none.
        virtual IGameProperty *GetDiffuseData() = 0;
        virtual IGameProperty *GetAmbientData() = 0;
        virtual IGameProperty *GetSpecularData() = 0;
        virtual IGameProperty *GetOpacityData() = 0;
        virtual IGameProperty *GetGlossinessData() = 0;
        virtual IGameProperty *GetSpecularLevelData() = 0;
        virtual int GetNumberOfTextureMaps() = 0;
        virtual IGameTextureMap *GetIGameTextureMap(int nIndex) = 0;
    };
} // namespace yolmax
