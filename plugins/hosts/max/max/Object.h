// Stand-in of the 3ds Max SDK's objects as the classic interface gives them: the object of a node with
// its super class and class, conversion to other classes, the world state a node evaluates to, and the
// derived object that holds a node's modifiers.
#pragma once

#include "max/MaxTypes.h"

namespace yolmax
{
    // Super classes.
    const SClass_ID GEN_DERIVOB_CLASS_ID = 0x2;
    const SClass_ID GEOMOBJECT_CLASS_ID = 0x10;
    const SClass_ID CAMERA_CLASS_ID = 0x20;
    const SClass_ID LIGHT_CLASS_ID = 0x30;
    const SClass_ID SHAPE_CLASS_ID = 0x40;
    const SClass_ID HELPER_CLASS_ID = 0x50;

    // Object classes the plug-ins convert to.
    const ULONG TRIOBJ_CLASS_ID = 0x9;
    const ULONG PATCHOBJ_CLASS_ID = 0x1030;
    constexpr Class_ID triObjectClassID(TRIOBJ_CLASS_ID, 0);
    constexpr Class_ID patchObjectClassID(PATCHOBJ_CLASS_ID, 0);

    class Object
    {
    public:
        virtual ~Object() = default;
        virtual SClass_ID SuperClassID() = 0;
        virtual Class_ID ClassID() = 0;
        // Whether the object can become one of the class.
        virtual int CanConvertToType(Class_ID cid) { return cid == ClassID(); }
        // The object as one of the class at time t: the object itself when it is of that class, else a
        // new object that the caller owns and deletes with DeleteThis; null when it cannot become one.
        virtual Object *ConvertToType(TimeValue, Class_ID cid) { return cid == ClassID() ? this : nullptr; }
        // Deletes an object the caller owns (one ConvertToType made).
        virtual void DeleteThis() { delete this; }
    };

    // What a node evaluates to at a time: its object after its modifiers (null for the root node).
    class ObjectState
    {
    public:
        ObjectState() = default;
        explicit ObjectState(Object *p) : obj(p) {}
        Object *obj = nullptr;
    };

    class Modifier
    {
    public:
        virtual ~Modifier() = default;
        virtual Class_ID ClassID() = 0;
        virtual const TCHAR *GetName() = 0;
        // An interface of the modifier by its number, or null.
        virtual void *GetInterface(ULONG) { return nullptr; }
    };

    // The object of a node with modifiers: its modifiers in order (the first is applied last) and the
    // object they modify. The host owns it.
    class IDerivedObject : public Object
    {
    public:
        SClass_ID SuperClassID() override { return GEN_DERIVOB_CLASS_ID; }
        virtual int NumModifiers() = 0;
        virtual Modifier *GetModifier(int i) = 0;
        virtual Object *GetObjRef() = 0;
        void DeleteThis() override {}
    };
} // namespace yolmax
