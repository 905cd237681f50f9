// MPointArray of the Maya stand-in: a list of points.
#pragma once

#include <maya/MPoint.h>
#include <maya/YOLMayaArray.h>

class MPointArray : public CMayaArray<MPoint>
{
};
