// MDoubleArray of the Maya stand-in: a list of doubles.
#pragma once

#include <maya/YOLMayaArray.h>

class MDoubleArray : public CMayaArray<double>
{
};
