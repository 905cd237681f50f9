// Stand-in of the 3ds Max SDK's IGame modifiers and the skin of a skinned mesh.
#pragma once

#include "max/IGame.h"

namespace yolmax
{
    class IGameModifier
    {
    public:
        virtual ~IGameModifier() = default;
        virtual const TCHAR *GetName() = 0;
        // Whether the modifier skins its mesh; it is then an IGameSkin.
        virtual bool IsSkin() = 0;
    };

    class IGameSkin : public IGameModifier
    {
    public:
        enum SkinType
        {
            IGAME_PHYSIQUE = 0, // another skinning modifier
            IGAME_SKIN = 1      // the host's Skin modifier
        };
        enum VertexType
        {
            IGAME_RIGID = 0,        // bound to one bone
            IGAME_RIGID_BLENDED = 1 // weighted between bones
        };
        virtual SkinType GetSkinType() = 0;
        // One per vertex of the mesh, in its order.
        virtual int GetNumOfSkinnedVerts() = 0;
        virtual VertexType GetVertexType(int nVertex) = 0;
        virtual int GetNumberOfBones(int nVertex) = 0;
        // The node ID of a bone of the vertex; -1 where it has none.
        virtual int GetBoneID(int nVertex, int nBone) = 0;
        virtual float GetWeight(int nVertex, int nBone) = 0;
    };
} // namespace yolmax
