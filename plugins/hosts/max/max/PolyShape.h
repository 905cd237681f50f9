// Stand-in of the 3ds Max SDK's shapes: a shape object and its polyline form, lines of points.
#pragma once

#include <vector>

#include "max/Matrix3.h"
#include "max/Object.h"

namespace yolmax
{
    class PolyPt
    {
    public:
        Point3 p;
    };

    class PolyLine
    {
    public:
        int numPts = 0;
        std::vector<PolyPt> pts;
    };

    class PolyShape
    {
    public:
        int numLines = 0;
        std::vector<PolyLine> lines;
    };

    // The shape's own interpolation steps, for MakePolyShape.
    const int PSHAPE_BUILTIN_STEPS = -2;

    class ShapeObject : public Object
    {
    public:
        SClass_ID SuperClassID() override { return SHAPE_CLASS_ID; }
        // The shape's lines in object space at time t, interpolated with the given steps (the stand-in's
        // shapes are polylines already: the steps change nothing).
        virtual void MakePolyShape(TimeValue t, PolyShape &shape, int steps = PSHAPE_BUILTIN_STEPS,
                                   BOOL optimize = FALSE) = 0;
    };
} // namespace yolmax
