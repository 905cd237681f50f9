// Stand-in of the 3ds Max SDK's scene node of the classic interface: name, tree, transforms per time,
// the object it evaluates to, its material, its target, and one yes-or-no query.
#pragma once

#include "max/Matrix3.h"
#include "max/Object.h"

namespace yolmax
{
    class Mtl;

    // The query the stand-in's nodes answer yes to when their object is already in world space.
    const DWORD A_WORLD_SPACE_OBJECT = 0x60;

    // A node of the scene; the host owns it. The root node (Interface::GetRootNode) has the top-level
    // nodes as children, no object and the identity transforms.
    class INode
    {
    public:
        virtual ~INode() = default;
        virtual const TCHAR *GetName() = 0;
        virtual int NumberOfChildren() = 0;
        virtual INode *GetChildNode(int i) = 0;
        virtual INode *GetParentNode() = 0;
        // The object after its modifiers at time t (hidden nodes included when asked); the host owns it.
        virtual ObjectState EvalWorldState(TimeValue t, BOOL evalHidden = TRUE) = 0;
        // The node's object: a derived object when it has modifiers, else the object itself.
        virtual Object *GetObjectRef() = 0;
        // Null for none.
        virtual Mtl *GetMtl() = 0;
        // Whether the node is a camera's or light's target; the target node of a camera or light, or null.
        virtual BOOL IsTarget() = 0;
        virtual INode *GetTarget() = 0;
        // The node's transform in the world at time t; the object's (the node's times the object's offset);
        // the object's after world-space modifiers (the stand-in has none: the object's).
        virtual Matrix3 GetNodeTM(TimeValue t, Interval *valid = nullptr) = 0;
        virtual Matrix3 GetObjectTM(TimeValue t, Interval *valid = nullptr) = 0;
        virtual Matrix3 GetObjTMAfterWSM(TimeValue t, Interval *valid = nullptr) = 0;
        // Whether the node has the flags of the mask; the stand-in knows A_WORLD_SPACE_OBJECT only.
        virtual BOOL TestAFlag(DWORD dwMask) = 0;
    };
} // namespace yolmax
