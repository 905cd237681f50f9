// Stand-in of the 3ds Max SDK's skin interface of the Skin modifier: its bones and, per skinned node,
// the bones and weights assigned to each point.
#pragma once

#include "max/INode.h"

namespace yolmax
{
    // The Skin modifier's class and the number of its skin interface (Modifier::GetInterface).
    constexpr Class_ID SKIN_CLASSID(0x0095C723, 0x00015666);
    const ULONG I_SKIN = 0x10000;

    class ISkinContextData
    {
    public:
        virtual ~ISkinContextData() = default;
        virtual int GetNumPoints() = 0;
        virtual int GetNumAssignedBones(int vertexIdx) = 0;
        // The index into the skin's bone list (ISkin::GetBone) of a point's assigned bone.
        virtual int GetAssignedBone(int vertexIdx, int boneIdx) = 0;
        virtual float GetBoneWeight(int vertexIdx, int boneIdx) = 0;
    };

    class ISkin
    {
    public:
        virtual ~ISkin() = default;
        virtual int GetNumBones() = 0;
        virtual INode *GetBone(int idx) = 0;
        // The skin data of a node the modifier skins, or null.
        virtual ISkinContextData *GetContextInterface(INode *pNode) = 0;
    };
} // namespace yolmax
