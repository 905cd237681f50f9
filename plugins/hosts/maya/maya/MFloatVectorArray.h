// MFloatVectorArray of the Maya stand-in: a list of single-precision vectors.
#pragma once

#include <maya/MFloatVector.h>
#include <maya/YOLMayaArray.h>

class MFloatVectorArray : public CMayaArray<MFloatVector>
{
};
