// MIntArray of the Maya stand-in: a list of integers.
#pragma once

#include <maya/YOLMayaArray.h>

class MIntArray : public CMayaArray<int>
{
};
